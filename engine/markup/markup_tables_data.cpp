// Generated from the markup vocabulary tables; do not edit by hand.
#include "engine/markup/markup_tables.h"

namespace tessivane {

const MarkupDocumentKind markupDocumentKinds[MARKUP_DOCUMENT_KIND_COUNT] = {
    {"<speak", MARKUP_NS_SSML, "speak", "1.0", 1, 2},
    {"<speak", MARKUP_NS_SSML, "speak", "1.1", 2, 3},
    {"<tilt", MARKUP_NS_EXT, "tilt", nullptr, 3, 4},
    {"<speak/", MARKUP_NS_SSML, "speak", "1.0", 1, 2},
};

static const int16_t speakContent[] = {17, 6,   106, 19,  119, 12,  24,  8,  22, 23,
                                       13, 11,  111, 5,   9,   4,   104, 10, 2,  102,
                                       3,  103, 20,  120, 14,  114, 15,  16, 21};
static const int16_t pContent[] = {17, 6,   106, 19, 119, 12,  24, 8, 22,  23, 13,
                                   11, 111, 5,   9,  4,   104, 10, 3, 103, 20, 120};
static const int16_t sContent[] = {17, 6,  106, 19, 119, 12, 24,  8,  22, 23,
                                   13, 11, 111, 5,  9,   4,  104, 10, 20, 120};
static const int16_t voiceContent[] = {17,  6, 106, 19, 119, 12, 24, 8,   22, 23,  13, 11,
                                       111, 5, 9,   4,  104, 10, 2,  102, 3,  103, 20, 120};
static const int16_t audioContent[] = {17, 6, 106, 19,  119, 12, 24,  8, 22,  23, 13,  11, 111,
                                       5,  9, 4,   104, 10,  2,  102, 3, 103, 20, 120, 7,  107};
static const int16_t tokenContent[] = {17, 6, 106, 19, 119, 12, 24, 8, 13, 11, 111, 5, 9, 10};
static const int16_t langContent[] = {17, 6,   106, 19, 119, 12, 24,  8,   22, 23,
                                      13, 102, 111, 5,  9,   10, 103, 120, 104};
static const int16_t textContent[] = {17};
static const int16_t anyContent[] = {18};
static const int16_t emptyContent[] = {0};

const MarkupContentList markupContentLists[MARKUP_CONTENT_LIST_COUNT] = {
    {"speak", speakContent, 29}, {"p", pContent, 22},         {"s", sContent, 20},
    {"voice", voiceContent, 24}, {"audio", audioContent, 26}, {"token", tokenContent, 14},
    {"lang", langContent, 19},   {"text", textContent, 1},    {"any", anyContent, 1},
    {"empty", emptyContent, 0},
};

const MarkupElement markupElements10[MARKUP_ELEMENT_COUNT_10] = {
    {MARKUP_NS_EXT, "voice", -1, &markupContentLists[9], 21},
    {MARKUP_NS_EXT, "audiomix", 19, &markupContentLists[4], 1},
    {MARKUP_NS_SSML, "audio", 6, &markupContentLists[4], 2},
    {MARKUP_NS_SSML, "break", 12, &markupContentLists[9], 3},
    {MARKUP_NS_EXT, "checksum", 24, &markupContentLists[9], 22},
    {MARKUP_NS_SSML, "desc", 7, &markupContentLists[7], 4},
    {MARKUP_NS_SSML, "emphasis", 8, &markupContentLists[2], 5},
    {MARKUP_NS_SSML, "lexicon", 14, &markupContentLists[9], 7},
    {MARKUP_NS_SSML, "mark", 13, &markupContentLists[9], 9},
    {MARKUP_NS_SSML, "metadata", 15, &markupContentLists[8], 11},
    {MARKUP_NS_SSML, "meta", 16, &markupContentLists[9], 10},
    {MARKUP_NS_SSML, "phoneme", 11, &markupContentLists[7], 12},
    {MARKUP_NS_SSML, "prosody", 5, &markupContentLists[3], 13},
    {MARKUP_NS_SSML, "p", 2, &markupContentLists[1], 14},
    {MARKUP_NS_SSML, "say-as", 9, &markupContentLists[7], 15},
    {MARKUP_NS_SSML, "speak", 1, &markupContentLists[0], 16},
    {MARKUP_NS_SSML, "sub", 10, &markupContentLists[7], 17},
    {MARKUP_NS_SSML, "s", 3, &markupContentLists[2], 18},
    {MARKUP_NS_EXT, "token", 20, &markupContentLists[5], 19},
    {MARKUP_NS_EXT, "w", 20, &markupContentLists[5], 19},
    {MARKUP_NS_EXT, "version", 21, &markupContentLists[9], 20},
    {MARKUP_NS_SSML, "voice", 4, &markupContentLists[3], 21},
};

const MarkupElement markupElements11[MARKUP_ELEMENT_COUNT_11] = {
    {MARKUP_NS_EXT, "audiomix", 119, &markupContentLists[4], 1},
    {MARKUP_NS_SSML, "audio", 106, &markupContentLists[4], 2},
    {MARKUP_NS_SSML, "break", 12, &markupContentLists[9], 3},
    {MARKUP_NS_EXT, "checksum", 24, &markupContentLists[9], 22},
    {MARKUP_NS_SSML, "desc", 107, &markupContentLists[7], 4},
    {MARKUP_NS_SSML, "emphasis", 8, &markupContentLists[2], 5},
    {MARKUP_NS_SSML, "lang", 22, &markupContentLists[6], 6},
    {MARKUP_NS_SSML, "lexicon", 114, &markupContentLists[9], 7},
    {MARKUP_NS_SSML, "lookup", 23, &markupContentLists[6], 8},
    {MARKUP_NS_SSML, "mark", 13, &markupContentLists[9], 9},
    {MARKUP_NS_SSML, "metadata", 15, &markupContentLists[8], 11},
    {MARKUP_NS_SSML, "meta", 16, &markupContentLists[9], 10},
    {MARKUP_NS_SSML, "phoneme", 111, &markupContentLists[7], 12},
    {MARKUP_NS_SSML, "prosody", 5, &markupContentLists[3], 13},
    {MARKUP_NS_SSML, "p", 102, &markupContentLists[1], 14},
    {MARKUP_NS_SSML, "say-as", 9, &markupContentLists[7], 15},
    {MARKUP_NS_SSML, "speak", 101, &markupContentLists[0], 16},
    {MARKUP_NS_SSML, "sub", 10, &markupContentLists[7], 17},
    {MARKUP_NS_SSML, "s", 103, &markupContentLists[2], 18},
    {MARKUP_NS_SSML, "token", 120, &markupContentLists[5], 19},
    {MARKUP_NS_SSML, "w", 120, &markupContentLists[5], 19},
    {MARKUP_NS_EXT, "version", 21, &markupContentLists[9], 20},
    {MARKUP_NS_SSML, "voice", 104, &markupContentLists[3], 21},
};

static const MarkupAttribute attributes0[] = {
    {MARKUP_NS_NONE, "src"},           {MARKUP_NS_NONE, "soundLevel"},
    {MARKUP_NS_EXT, "fadein"},         {MARKUP_NS_EXT, "fadeout"},
    {MARKUP_NS_EXT, "fadelevel"},      {MARKUP_NS_NONE, "clipBegin"},
    {MARKUP_NS_NONE, "clipEnd"},       {MARKUP_NS_NONE, "speed"},
    {MARKUP_NS_NONE, "repeatCount"},   {MARKUP_NS_NONE, "repeatDur"},
    {MARKUP_NS_EXT, "tempo"},          {MARKUP_NS_EXT, "fadeinAttack"},
    {MARKUP_NS_EXT, "fadeinRelease"},  {MARKUP_NS_EXT, "fadeoutAttack"},
    {MARKUP_NS_EXT, "fadeoutRelease"},
};
static const MarkupAttribute attributes1[] = {
    {MARKUP_NS_NONE, "src"},
    {MARKUP_NS_NONE, "soundLevel"},
    {MARKUP_NS_NONE, "fadein"},
    {MARKUP_NS_NONE, "fadeout"},
    {MARKUP_NS_NONE, "fadelevel"},
    {MARKUP_NS_NONE, "clipBegin"},
    {MARKUP_NS_NONE, "clipEnd"},
    {MARKUP_NS_NONE, "speed"},
    {MARKUP_NS_NONE, "tempo"},
    {MARKUP_NS_NONE, "fadeinAttack"},
    {MARKUP_NS_NONE, "fadeinRelease"},
    {MARKUP_NS_NONE, "fadeoutAttack"},
    {MARKUP_NS_NONE, "fadeoutRelease"},
};
static const MarkupAttribute attributes2[] = {
    {MARKUP_NS_NONE, "time"},
};
static const MarkupAttribute attributes3[] = {
    {MARKUP_NS_NONE, "_mode"},
};
static const MarkupAttribute attributes4[] = {
    {MARKUP_NS_NONE, "_diacr"},
};
static const MarkupAttribute attributes5[] = {
    {MARKUP_NS_NONE, "level"},
};
static const MarkupAttribute attributes6[] = {
    {MARKUP_NS_XML, "lang"},
};
static const MarkupAttribute attributes7[] = {
    {MARKUP_NS_NONE, "name"},
    {MARKUP_NS_EXT, "type"},
};
static const MarkupAttribute attributes8[] = {
    {MARKUP_NS_NONE, "ph"},
    {MARKUP_NS_NONE, "_text"},
};
static const MarkupAttribute attributes9[] = {
    {MARKUP_NS_NONE, "role"},
    {MARKUP_NS_NONE, "_text"},
};
static const MarkupAttribute attributes10[] = {
    {MARKUP_NS_NONE, "pitch"},
    {MARKUP_NS_NONE, "range"},
};
static const MarkupAttribute attributes11[] = {
    {MARKUP_NS_NONE, "rate"},
    {MARKUP_NS_NONE, "rate-subject"},
};
static const MarkupAttribute attributes12[] = {
    {MARKUP_NS_NONE, "type"},
    {MARKUP_NS_NONE, "datas"},
};
static const MarkupAttribute attributes13[] = {
    {MARKUP_NS_NONE, "_text"},
};
static const MarkupAttribute attributes14[] = {
    {MARKUP_NS_NONE, "volume"},
};
static const MarkupAttribute attributes15[] = {
    {MARKUP_NS_NONE, "_nameornumber"},
};
static const MarkupAttribute attributes16[] = {
    {MARKUP_NS_NONE, "gender"},
    {MARKUP_NS_NONE, "variant"},
    {MARKUP_NS_NONE, "age"},
    {MARKUP_NS_NONE, "name"},
};
static const MarkupAttribute attributes17[] = {
    {MARKUP_NS_NONE, "timbre"},
};
static const MarkupAttribute attributes18[] = {
    {MARKUP_NS_NONE, "interpret-as"},
    {MARKUP_NS_NONE, "format"},
    {MARKUP_NS_NONE, "detail"},
};

const MarkupAttributeList markupAttributeLists[MARKUP_ATTRIBUTE_LIST_COUNT] = {
    {"audio", attributes0, 15},   {"audiomix", attributes1, 13}, {"break", attributes2, 1},
    {"computed", attributes3, 1}, {"diacr", attributes4, 1},     {"emphasis", attributes5, 1},
    {"lang", attributes6, 1},     {"mark", attributes7, 2},      {"phoneme, ruby", attributes8, 2},
    {"token, w", attributes9, 2}, {"pitch", attributes10, 2},    {"rate", attributes11, 2},
    {"raw", attributes12, 2},     {"spell", attributes13, 1},    {"volume", attributes14, 1},
    {"zel", attributes15, 1},     {"voice", attributes16, 4},    {"timbre", attributes17, 1},
    {"say-as", attributes18, 3},
};

const MarkupCommand markupCommands[MARKUP_COMMAND_COUNT] = {
    {"\\audiomix", 1, &markupAttributeLists[1]},
    {"\\audio", 2, &markupAttributeLists[0]},
    {"\\break", 3, &markupAttributeLists[2]},
    {"\\computedpitch", 23, &markupAttributeLists[3]},
    {"\\computedduration", 24, &markupAttributeLists[3]},
    {"\\diacr", 25, &markupAttributeLists[4]},
    {"\\emph<", 5, &markupAttributeLists[5]},
    {"\\emph>", 26, nullptr},
    {"\\flush", 28, nullptr},
    {"\\lang", 6, &markupAttributeLists[6]},
    {"\\mark", 9, &markupAttributeLists[7]},
    {"\\phoneme", 12, &markupAttributeLists[8]},
    {"\\ruby", 29, &markupAttributeLists[8]},
    {"\\token", 19, &markupAttributeLists[9]},
    {"\\w", 19, &markupAttributeLists[9]},
    {"\\pitch", 30, &markupAttributeLists[10]},
    {"\\rate", 31, &markupAttributeLists[11]},
    {"\\raw", 36, &markupAttributeLists[12]},
    {"\\spell", 33, &markupAttributeLists[13]},
    {"\\version", 20, nullptr},
    {"\\volume", 34, &markupAttributeLists[14]},
    {"\\zel", 35, &markupAttributeLists[15]},
    {"\\voice", 21, &markupAttributeLists[16]},
    {"\\timbre", 32, &markupAttributeLists[17]},
    {"\\sayas<", 15, &markupAttributeLists[18]},
    {"\\sayas>", 27, nullptr},
};

const char *const markupActionNames[MARKUP_ACTION_COUNT + 1] = {
    nullptr,
    "audiomix",
    "audio",
    "break",
    "desc",
    "emphasis (start)",
    "lang",
    "lexicon",
    "lookup",
    "mark",
    "meta",
    "metadata",
    "phoneme",
    "prosody",
    "p",
    "say-as (start)",
    "speak",
    "sub",
    "s",
    "token and w",
    "version",
    "voice",
    "checksum",
    "computed pitch",
    "computed duration",
    "diacritics",
    "end of emphasis",
    "end of say-as",
    "flush",
    "ruby",
    "pitch",
    "rate",
    "timbre",
    "spell",
    "volume",
    "zel",
    "raw",
};

} // namespace tessivane
