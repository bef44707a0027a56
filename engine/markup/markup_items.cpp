/*
 * Turns markup elements or parsed commands into the item list the engine speaks: text, settings,
 * audio, breaks, marks and the like. start checks the attributes, changes the current settings,
 * pushes items and stacks a frame with the settings from before; end pops that frame, pushes
 * closing items and restores what the element changed. command drives the same two methods for the
 * engine's own markup, where most commands drop their frame at once so that their effect lasts.
 * Items carry complete settings rather than differences, so current must be updated before an item
 * is pushed. Voice switches and flushes are kept beside the items, as positions in the list.
 */
#include "engine/markup/markup_items.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/markup/markup_values.h"
#include "engine/markup/plain_text.h"
#include "kernel/text/language_tag.h"
#include <tessivane/io.h>

namespace tessivane {

// speaking points into out, at its voice or later at an entry of out.others, so out must outlive
// this object and others must not be resized while it works.
MarkupItemMaker::MarkupItemMaker(const Reporter *reporter, MarkupOutput &out, int encoding)
    : reporter(reporter), out(out), encoding(encoding), current(out.opening), speaking(&out.voice) {
}

// Does not return: callers go on to use the value they have just found missing or bad. The quoted
// value is cut to 200 bytes.
void MarkupItemMaker::badValue(int line, const char *attribute, std::string_view value) {
    fail(reporter, ERR_CONFIG, "markup line %d: bad value of %s \"%.*s\"", line, attribute,
         static_cast<int>(std::min<size_t>(value.size(), 200)), value.data());
}

// Gives the first match, or null when the attribute is absent, which callers keep apart from an
// empty value. The pointer is valid as long as the attribute list is.
const std::string *MarkupItemMaker::find(const std::vector<MarkupAttributeValue> &attributes,
                                         std::string_view name) const {
    for (const MarkupAttributeValue &a : attributes)
        if (std::string_view(a.name) == name)
            return &a.value;
    return nullptr;
}

void MarkupItemMaker::documentText(std::string_view text, bool continued) {
    // Blank text at the start of a run makes no item of its own; it is remembered and becomes one
    // space if the next text needs it. "one", a line break and "two" give the items "one" and "
    // two".
    if (!continued && isMarkupBlank(text)) {
        separatorPending = separatorPending || !text.empty();
        return;
    }
    if (continued)
        separatorPending = false;
    this->text(text);
}

void MarkupItemMaker::text(std::string_view text) {
    if (text.empty())
        return;
    // Declared outside the block because text may become a view of it and is read to the end of
    // the function.
    std::string separated;
    // The space is added only between two solid characters, so text that already has white space
    // at the joint is left as it is.
    if (separatorPending && lastSolid && !isMarkupBlank(text.substr(0, 1))) {
        separated.reserve(text.size() + 1);
        separated.assign(1, ' ');
        separated += text;
        text = separated;
    }
    separatorPending = false;
    // Looks at the last byte for the next call; text is not empty here, so size() - 1 is in range.
    lastSolid = !isMarkupBlank(text.substr(text.size() - 1));
    pieces.clear();
    splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, encoding == TESSIVANE_UTF8, pieces);
    for (std::string_view piece : pieces) {
        auto item = std::make_unique<TxtItem>();
        item->text.set(piece.data(), piece.size());
        item->encoding = encoding;
        push(std::move(item));
    }
}

// Sends mode and both values as they stand in current, so an item does not depend on the ones
// before it, and restore can undo an element by sending the saved values.
void MarkupItemMaker::pushRate() {
    auto item = std::make_unique<RateItem>();
    item->mode = current.rateMode;
    item->value1 = current.rate1;
    item->value2 = current.rate2;
    push(std::move(item));
}

void MarkupItemMaker::pushPitch() {
    auto item = std::make_unique<PitchItem>();
    item->mode = current.pitchMode;
    item->value1 = current.pitch1;
    item->value2 = current.pitch2;
    push(std::move(item));
}

void MarkupItemMaker::pushVolume() {
    auto item = std::make_unique<VolumeItem>();
    item->value = current.volume;
    push(std::move(item));
}

void MarkupItemMaker::pushLanguage() {
    auto item = std::make_unique<LanguageItem>();
    item->languageCode = current.languageCode;
    item->countryCode = current.countryCode;
    push(std::move(item));
}

// Null arguments leave their fields at the item's defaults. A call with 0 and three nulls is how
// the other methods end a say-as span.
void MarkupItemMaker::pushSayAs(int interpretAs, const char *sayAs, const std::string *format,
                                const std::string *detail) {
    auto item = std::make_unique<SayAsItem>();
    item->interpretAs = interpretAs;
    if (sayAs)
        item->sayAs.set(sayAs);
    if (format)
        item->format.set(format->c_str());
    if (detail)
        item->detail.set(detail->c_str());
    push(std::move(item));
}

namespace {

// Parses as a floating number and accepts it only when whole and in range; value is untouched on
// failure. The range is tested before the cast, which would be undefined for a number too large
// for the type.
bool parseInt(std::string_view text, long long low, long long high, long long &value) {
    double number;
    if (!parseMarkupNumber(text, number) || number != std::floor(number) || number < low ||
        number > high)
        return false;
    value = static_cast<long long>(number);
    return true;
}

// "(0%,+20Hz) (50%,+2st) (100%,120Hz)": positions in percent with pitch values.
bool parseContour(std::string_view text, std::vector<ProsodyPoint> &points) {
    // Reads one pair per round. For "(50%,+2st)" comma is 4 and close is 9, so position is "50%"
    // and target is "+2st". A missing comma is npos, which is greater than close and fails the
    // same test.
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r') {
            i++;
            continue;
        }
        size_t close = text.find(')', i);
        size_t comma = text.find(',', i);
        if (text[i] != '(' || close == std::string_view::npos || comma > close ||
            points.size() >= 1000)
            return false;
        std::string_view position = text.substr(i + 1, comma - i - 1);
        std::string_view target = text.substr(comma + 1, close - comma - 1);
        double percent;
        if (position.empty() || position.back() != '%' ||
            !parseMarkupNumber(position.substr(0, position.size() - 1), percent) || percent < 0 ||
            percent > 100)
            return false;
        ProsodyValue value;
        if (!parseProsodyPitch(target, value))
            return false;
        // Starts as format 3, a change in percent; below, 0 is a frequency in Hz, 1 an offset in
        // Hz and 2 semitones. The position loses its fraction: 12.5 becomes 12.
        ProsodyPoint point{static_cast<int16_t>(percent), 0.0f, 3};
        if (value.kind == PROSODY_HERTZ)
            point.format = value.relative ? 1 : 0, point.pitch = static_cast<float>(value.value);
        else if (value.kind == PROSODY_SEMITONES)
            point.format = 2, point.pitch = static_cast<float>(value.value);
        else
            point.pitch = static_cast<float>((value.value - 1.0) * 100.0);
        points.push_back(point);
        // Reached with at least one point stored, so only blank text ends the loop with an empty
        // list and returns false.
        i = close + 1;
    }
    return !points.empty();
}

} // namespace

void MarkupItemMaker::audio(int kind, const std::vector<MarkupAttributeValue> &attributes,
                            MarkupLine line, Frame &frame) {
    auto item = std::make_unique<AudioItem>();
    item->kind = kind;
    // The frame keeps the same number, so that end can name the sound it closes.
    item->id = frame.audioId = nextAudioId++;
    for (const MarkupAttributeValue &a : attributes) {
        const std::string &v = a.value;
        const char *n = a.name.c_str();
        int ms = 0;
        double number = 0;
        // Writes the field only after the time has parsed; attributes that are absent leave the
        // item's defaults in place.
        auto time = [&](int32_t &field) {
            if (!parseMarkupTime(v, true, ms))
                badValue(line, n, v);
            field = ms;
        };
        if (a.name == "src") {
            item->src.set(v.c_str());
        } else if (a.name == "soundLevel" || a.name == "fadelevel") {
            // The unit is optional: "-6dB" and "-6" give the same number. A bare "dB" keeps its
            // letters, as there is no number in front of them.
            std::string_view db = v;
            if (db.size() > 2 && db.substr(db.size() - 2) == "dB")
                db.remove_suffix(2);
            if (!parseMarkupNumber(db, number))
                badValue(line, n, v);
            (a.name == "soundLevel" ? item->gain : item->fadeLevel) = static_cast<float>(number);
        } else if (a.name == "fadein") {
            time(item->fadeIn);
        } else if (a.name == "fadeout") {
            time(item->fadeOut);
        } else if (a.name == "fadeinAttack") {
            time(item->fadeInAttack);
        } else if (a.name == "fadeinRelease") {
            time(item->fadeInRelease);
        } else if (a.name == "fadeoutAttack") {
            time(item->fadeOutAttack);
        } else if (a.name == "fadeoutRelease") {
            time(item->fadeOutRelease);
        } else if (a.name == "clipBegin") {
            time(item->clipBegin);
        } else if (a.name == "clipEnd") {
            time(item->clipEnd);
        } else if (a.name == "repeatDur") {
            time(item->repeatDur);
        } else if (a.name == "fetchtimeout") {
            time(item->fetchTimeout);
        } else if (a.name == "fetchhint") {
            if (v != "prefetch" && v != "safe")
                badValue(line, n, v);
            // Only two words pass the check above, so false stands for "prefetch" and true for
            // "safe".
            item->fetchHint = v == "safe";
        } else if (a.name == "maxage" || a.name == "maxstale") {
            long long seconds;
            // The upper bound is the largest int32_t, which keeps the cast below from changing the
            // value.
            if (!parseInt(v, 0, 2147483647, seconds))
                badValue(line, n, v);
            (a.name == "maxage" ? item->maxage : item->maxstale) = static_cast<int32_t>(seconds);
        } else if (a.name == "repeatCount" || a.name == "speed" || a.name == "tempo") {
            std::string_view text = v;
            // The sign is dropped without scaling, so "150%" and "150" both store 150. A repeat
            // count takes no percent sign.
            if (a.name != "repeatCount" && !text.empty() && text.back() == '%')
                text.remove_suffix(1);
            if (!parseMarkupNumber(text, number) || number < 0 || number > 1e6)
                badValue(line, n, v);
            (a.name == "repeatCount" ? item->repeatCount
             : a.name == "speed"     ? item->speed
                                     : item->tempo) = static_cast<float>(number);
        }
    }
    push(std::move(item));
}

void MarkupItemMaker::fetchAttributes(const std::vector<MarkupAttributeValue> &attributes,
                                      MarkupLine line, int32_t &fetchTimeout, int32_t &maxage,
                                      int32_t &maxstale) {
    // Only the attributes present are written, so the caller fills the three results with its
    // defaults first. Names other than these three are passed over.
    for (const MarkupAttributeValue &a : attributes) {
        if (a.name == "fetchtimeout") {
            int ms;
            if (!parseMarkupTime(a.value, false, ms))
                badValue(line, "fetchtimeout", a.value);
            fetchTimeout = ms;
        } else if (a.name == "maxage" || a.name == "maxstale") {
            long long seconds;
            if (!parseInt(a.value, 0, 2147483647, seconds))
                badValue(line, a.name.c_str(), a.value);
            (a.name == "maxage" ? maxage : maxstale) = static_cast<int32_t>(seconds);
        }
    }
}

// Puts back just the groups the frame has flagged. A volume command inside a say-as outlasts it,
// because a say-as flags nothing, while the same command inside an emphasis is undone at its end.
void MarkupItemMaker::restore(Frame &frame) {
    // The voice goes first, so the settings pushed below stand behind the switch and reach the
    // voice that takes over again.
    if (frame.voiceBefore)
        switchVoice(frame.voiceBefore);
    MarkupSettings saved = frame.saved;
    if (frame.rate) {
        current.rateMode = saved.rateMode, current.rate1 = saved.rate1, current.rate2 = saved.rate2;
        pushRate();
    }
    if (frame.pitch) {
        current.pitchMode = saved.pitchMode, current.pitch1 = saved.pitch1;
        current.pitch2 = saved.pitch2;
        pushPitch();
    }
    if (frame.volume) {
        current.volume = saved.volume;
        pushVolume();
    }
    if (frame.language) {
        current.languageCode = saved.languageCode, current.countryCode = saved.countryCode;
        pushLanguage();
    }
}

void MarkupItemMaker::checkLanguage(int line, int code, const std::string &tag) {
    const MarkupVoice &voice = *speaking;
    // Varieties count as their language (Egyptian Arabic is Arabic).
    const LanguageCode asked = getMacroLanguageCode(code);
    const LanguageCode own = getMacroLanguageCode(voice.languageCode);
    // Codes 0 and -1 name no language to compare, so nothing is said for them. The flag limits
    // this to one warning for the whole input.
    if (languageWarned || !reporter || own == 0 || own == -1 || asked == 0 || asked == -1 ||
        asked == own)
        return;
    languageWarned = true;
    reporter->reportWarning("markup line %d: xml:lang \"%s\" names a language that voice '%s' "
                            "(%s) does not read: its text is read by the voice's own rules",
                            line, tag.c_str(), voice.name.c_str(), voice.language.c_str());
}

void MarkupItemMaker::checkVoice(MarkupLine line,
                                 const std::vector<MarkupAttributeValue> &attributes) {
    // Compares with the voice speaking now, so start must call this after chooseVoice: a request
    // that a switch has met gives no warning.
    const MarkupVoice &voice = *speaking;
    if (voiceWarned || !reporter || voice.name.empty())
        return;
    std::string asked;
    if (const std::string *name = find(attributes, "name")) {
        // A list of names, the first one installed wins: the voice's own among them is enough.
        bool listed = false;
        size_t from = 0;
        // Runs over the names between spaces. For "a b" from is 0, then 2, then 4, which is past
        // the size 3 and ends the loop; repeated spaces give empty names, which are skipped.
        while (from <= name->size()) {
            size_t space = name->find(' ', from);
            if (space == std::string::npos)
                space = name->size();
            if (space > from &&
                strcasecmp(name->substr(from, space - from).c_str(), voice.name.c_str()) == 0)
                listed = true;
            from = space + 1;
        }
        // A name of nothing but spaces asks for nothing and gives no warning.
        if (!listed && name->find_first_not_of(' ') != std::string::npos)
            asked = "name \"" + *name + "\"";
    }
    // Looked at only when the name gave no complaint, so the warning speaks of one thing. A voice
    // whose gender is outside 0 to 2 is not judged.
    if (const std::string *gender = find(attributes, "gender"); gender && asked.empty()) {
        static const char *const genders[] = {"female", "male", "neutral"};
        for (int g = 0; g < 3; ++g)
            if (strcasecmp(gender->c_str(), genders[g]) == 0 && voice.gender >= 0 &&
                voice.gender <= 2 && voice.gender != g)
                asked = "gender \"" + *gender + "\"";
    }
    if (asked.empty())
        return;
    voiceWarned = true;
    reporter->reportWarning("markup line %d: <voice> asks for %s, which voice '%s' is not and no "
                            "other voice speaks this text: '%s' goes on",
                            static_cast<int>(line), asked.c_str(), voice.name.c_str(),
                            voice.name.c_str());
}

namespace {

// What a <voice> element asks: its names in order of preference, a gender (-1: any) and a
// language (0: any).
struct VoiceRequest {
    std::vector<std::string> names;
    int gender = -1;
    int language = 0;

    bool answeredBy(const MarkupVoice &v, bool byName) const {
        // A matching name is not enough: the gender and language asked for must fit as well. A
        // voice that has the name but the wrong gender is passed over.
        if (byName) {
            bool listed = false;
            for (const std::string &name : names)
                listed = listed || strcasecmp(name.c_str(), v.name.c_str()) == 0;
            if (!listed)
                return false;
        }
        if (gender >= 0 && v.gender != gender)
            return false;
        // Compared as macro languages, so a request for a language is met by a voice of one of its
        // varieties.
        return language == 0 ||
               getMacroLanguageCode(language) == getMacroLanguageCode(v.languageCode);
    }
};

} // namespace

void MarkupItemMaker::chooseVoice(const std::vector<MarkupAttributeValue> &attributes,
                                  Frame &frame) {
    // With a single voice there is nothing to choose; checkVoice then tells what could not be met.
    if (out.others.empty())
        return;
    VoiceRequest request;
    if (const std::string *name = find(attributes, "name")) {
        size_t from = 0;
        while (from < name->size()) {
            size_t space = name->find(' ', from);
            if (space == std::string::npos)
                space = name->size();
            if (space > from)
                request.names.push_back(name->substr(from, space - from));
            from = space + 1;
        }
    }
    if (const std::string *gender = find(attributes, "gender")) {
        // A word outside this list leaves the gender at -1, so it does not narrow the choice.
        static const char *const genders[] = {"female", "male", "neutral"};
        for (int g = 0; g < 3; ++g)
            if (strcasecmp(gender->c_str(), genders[g]) == 0)
                request.gender = g;
    }
    if (const std::string *tag = find(attributes, "lang")) {
        LanguageTag parsed;
        // A tag that does not parse is passed over here, because setLanguage reads the same
        // attribute afterwards and fails on it with the line.
        if (parsed.parse(tag->c_str()) == 0 && parsed.languageCode() > 0)
            request.language = parsed.languageCode();
    }
    // A request by name does not stop at the speaking voice: with "b a" and voice a speaking, a
    // installed voice b still wins, since it is asked for first.
    const bool byName = !request.names.empty();
    // Names are in order of preference: the first that a voice has wins, the speaking one or
    // not.
    if (!byName && request.answeredBy(*speaking, false))
        return;
    // The names in their order, each looked for among the speaking voice and the others.
    std::vector<const MarkupVoice *> voices{speaking};
    // Each voice goes in once, the speaking one in front, so among equally fitting voices the
    // speaking one is kept.
    if (speaking != &out.voice)
        voices.push_back(&out.voice);
    for (const MarkupVoice &v : out.others)
        if (&v != speaking)
            voices.push_back(&v);
    const MarkupVoice *chosen = nullptr;
    if (byName) {
        for (size_t n = 0; n < request.names.size() && !chosen; ++n) {
            VoiceRequest one = request;
            // One name at a time, so that the order of the names decides before the order of the
            // voices.
            one.names = {request.names[n]};
            for (const MarkupVoice *v : voices)
                if (!chosen && one.answeredBy(*v, true))
                    chosen = v;
        }
    } else {
        for (const MarkupVoice *v : voices)
            if (!chosen && request.answeredBy(*v, false))
                chosen = v;
    }
    // Nothing fits: the voice stays and voiceBefore is left unset, so the end of the element
    // switches nothing.
    if (!chosen)
        return;
    frame.voiceBefore = speaking;
    switchVoice(chosen);
}

void MarkupItemMaker::switchVoice(const MarkupVoice *voice) {
    if (voice == speaking)
        return;
    speaking = voice;
    // The position is the number of items so far: with 5 items in the list, the switch takes
    // effect in front of the sixth. Later items must therefore be appended, not inserted earlier.
    out.switches.emplace_back(out.items.size(), voice->index);
}

void MarkupItemMaker::start(int action, const std::vector<MarkupAttributeValue> &attributes,
                            MarkupLine line) {
    // Copies the settings before anything changes them. The setters below work from this copy and
    // restore goes back to it.
    Frame frame{action, current};
    auto setLanguage = [&](const std::string *tag) {
        if (!tag)
            return;
        LanguageTag parsed;
        if (parsed.parse(tag->c_str()) != 0 || parsed.languageCode() <= 0)
            badValue(line, "xml:lang", *tag);
        // Done after the tag is known to be good, so the warning compares a real code. An absent
        // country is stored as 0.
        checkLanguage(line, parsed.languageCode(), *tag);
        current.languageCode = parsed.languageCode();
        current.countryCode = parsed.countryCode() > 0 ? parsed.countryCode() : 0;
        frame.language = true;
        pushLanguage();
    };
    auto setRate = [&](const std::string &text) {
        ProsodyValue value;
        if (!parseProsodyRate(text, value))
            badValue(line, "rate", text);
        // rate1 is a length, the inverse of speed: a rate of 2 gives a factor of 0.5, and a saved
        // rate1 of 1.0 becomes 0.5. Nested rates multiply, since the saved value is that of the
        // enclosing element.
        float factor = static_cast<float>(1.0 / value.value);
        current.rateMode = 1;
        current.rate1 = current.rate2 = frame.saved.rate1 * factor;
        frame.rate = true;
        pushRate();
    };
    auto setPitch = [&](const std::string &text) {
        ProsodyValue value;
        if (!parseProsodyPitch(text, value))
            badValue(line, "pitch", text);
        // The voice's pitch mode stays: a voice that keeps its units' own pitch scales it (and
        // adds a Hz offset to it), one that computes its curve scales the curve.
        if (value.kind == PROSODY_HERTZ && !value.relative && current.pitchMode == 0 &&
            current.pitchBase > 0) {
            // An absolute frequency: the units' pitch moved so that the register's middle is it.
            current.pitch1 = static_cast<float>(value.value) / current.pitchBase;
            // The offset is cleared, as the scale alone reaches the asked frequency: 120 Hz
            // against a pitchBase of 100 gives a scale of 1.2.
            current.pitch2 = 0.0f;
        } else if (value.kind == PROSODY_HERTZ && !value.relative) {
            // An absolute frequency: no scale, the offset is left to the voice's own base.
            current.pitch1 = 1.0f;
            current.pitch2 = static_cast<float>(value.value);
        } else if (value.kind == PROSODY_HERTZ) {
            // A relative offset adds to the one in force: 10 Hz saved and "+20Hz" give 30. The
            // scale is left alone.
            current.pitch2 = frame.saved.pitch2 + static_cast<float>(value.value);
        } else {
            // Semitones and percentages become a factor on the saved scale, while an offset in Hz
            // stays as it was.
            current.pitch1 = frame.saved.pitch1 * static_cast<float>(prosodyFactor(value));
        }
        frame.pitch = true;
        pushPitch();
    };
    auto setVolume = [&](const std::string &text) {
        ProsodyValue value;
        if (!parseProsodyVolume(text, value))
            badValue(line, "volume", text);
        // Relative to the enclosing volume: a factor of 0.5 inside another 0.5 gives 0.25 of the
        // outer value.
        current.volume = frame.saved.volume * static_cast<float>(prosodyFactor(value));
        frame.volume = true;
        pushVolume();
    };

    switch (action) {
    case MARKUP_AUDIOMIX:
        if (find(attributes, "src") || !commandMode) {
            audio(2, attributes, line, frame);
            // In command mode command drops the frame at once, so the number is kept here for the
            // later "\audiomix\" that ends the mix. In a document, end finds it in the frame.
            if (commandMode)
                openMixes.push_back(frame.audioId);
        } else {
            // "\audiomix\" alone ends the mix started last.
            if (openMixes.empty())
                badValue(line, "audiomix", "no mix to end");
            auto item = std::make_unique<AudioItem>();
            item->kind = 3;
            item->id = openMixes.back();
            openMixes.pop_back();
            push(std::move(item));
        }
        break;
    case MARKUP_AUDIO:
        audio(0, attributes, line, frame);
        break;
    case MARKUP_BREAK: {
        auto item = std::make_unique<SilItem>();
        // time goes before strength when both are given. A percentage above 0 fills percent
        // instead of duration: "50%" stores 50 there.
        if (const std::string *time = find(attributes, "time")) {
            int ms;
            double percent;
            if (!time->empty() && time->back() == '%' &&
                parseMarkupNumber(std::string_view(*time).substr(0, time->size() - 1), percent) &&
                percent > 0 && percent <= 100000)
                item->percent = static_cast<int>(percent);
            else if (parseMarkupTime(*time, commandMode, ms))
                item->duration = ms;
            else
                badValue(line, "time", *time);
        } else if (const std::string *strength = find(attributes, "strength")) {
            int ms;
            if (!parseBreakStrength(*strength, ms))
                badValue(line, "strength", *strength);
            item->duration = ms;
        } else {
            // Neither attribute was given, so the break has the length of strength "medium".
            parseBreakStrength("medium", item->duration);
        }
        push(std::move(item));
        break;
    }
    case MARKUP_EMPHASIS: {
        const std::string *level = find(attributes, "level");
        // Pitch, level and length by level, relative to the voice's own (its pitch mode stays).
        float pitch = 1.1f, volume = 1.2f, length = 1.05f;
        if (level) {
            // An absent level and "moderate" keep the values above. With "strong" a rate1 of 1.0
            // becomes 1.15, which is slower, since it is a length.
            if (*level == "strong")
                pitch = 1.2f, volume = 1.4f, length = 1.15f;
            else if (*level == "none")
                pitch = 1.0f, volume = 1.0f, length = 1.0f;
            else if (*level == "reduced")
                pitch = 0.95f, volume = 0.8f, length = 0.9f;
            else if (*level != "moderate")
                badValue(line, "level", *level);
        }
        current.pitch1 *= pitch;
        current.volume *= volume;
        current.rate1 *= length;
        // All three groups are flagged, even for "none", so the end of the emphasis sends the
        // earlier pitch, volume and rate again.
        frame.pitch = frame.volume = frame.rate = true;
        pushPitch();
        pushVolume();
        pushRate();
        break;
    }
    case MARKUP_LANG:
    case MARKUP_SPEAK:
    case MARKUP_VOICE:
        // The switch comes first: checkVoice and the language check both look at the speaking
        // voice, and the language item has to stand behind the switch.
        if (action == MARKUP_VOICE)
            chooseVoice(attributes, frame);
        checkVoice(line, attributes);
        setLanguage(find(attributes, "lang"));
        break;
    case MARKUP_MARK: {
        auto item = std::make_unique<MarkerItem>();
        const std::string *name = find(attributes, "name");
        if (!name)
            badValue(line, "name", "");
        item->name.set(name->c_str());
        if (const std::string *type = find(attributes, "type")) {
            // The position in this list is the stored kind: "normal" is 0 and "auto" is 5.
            // Reordering the words would change what is stored.
            static const char *const kinds[] = {"normal", "wait", "start", "end", "purge", "auto"};
            int kind = -1;
            for (int k = 0; k < 6; k++)
                if (*type == kinds[k])
                    kind = k;
            if (kind < 0)
                badValue(line, "type", *type);
            item->kind = kind;
        }
        push(std::move(item));
        break;
    }
    case MARKUP_PHONEME:
    case MARKUP_RUBY:
        // The alphabet travels in format and the pronunciation in detail of an ordinary say-as
        // item, told apart by the sayAs word.
        pushSayAs(0, action == MARKUP_PHONEME ? "phoneme" : "ruby", find(attributes, "alphabet"),
                  find(attributes, "ph"));
        // When the text comes as an attribute, the span is opened, filled and ended right here.
        // The member is called through this because the local variable hides its name.
        if (const std::string *text = find(attributes, "_text")) {
            this->text(*text);
            pushSayAs(0, nullptr, nullptr, nullptr);
        }
        break;
    case MARKUP_PROSODY: {
        // The order matters for the contour: it is worked out against the pitch that the pitch
        // attribute has just set.
        if (const std::string *rate = find(attributes, "rate"))
            setRate(*rate);
        if (const std::string *pitch = find(attributes, "pitch"))
            setPitch(*pitch);
        if (const std::string *volume = find(attributes, "volume"))
            setVolume(*volume);
        if (const std::string *duration = find(attributes, "duration")) {
            int ms;
            // A length of zero is refused along with what does not parse.
            if (!parseMarkupTime(*duration, false, ms) || ms == 0)
                badValue(line, "duration", *duration);
            auto item = std::make_unique<ProsodyItem>();
            item->duration = ms;
            push(std::move(item));
            // Tells end to push the closing item, and lets a contour on the same element share
            // this one.
            frame.prosodyStarted = true;
        }
        if (const std::string *contour = find(attributes, "contour")) {
            std::vector<ProsodyPoint> points;
            if (!parseContour(*contour, points))
                badValue(line, "contour", *contour);
            // A duration pushes its item last and nothing is pushed between there and here, so the
            // back of the list is that item. The cast relies on this.
            ProsodyItem *item =
                frame.prosodyStarted ? static_cast<ProsodyItem *>(out.items.back().get()) : nullptr;
            if (!item) {
                push(std::make_unique<ProsodyItem>());
                item = static_cast<ProsodyItem *>(out.items.back().get());
                frame.prosodyStarted = true;
            }
            // A voice that keeps its units' own pitch follows a contour as computed targets: the
            // points become frequencies against its pitch as the markup has set it, and the
            // element switches the voice to the computed curve.
            const bool intrinsic = current.pitchMode == 0 && current.pitchBase > 0;
            if (intrinsic) {
                // The pitch in force, in Hz. With a pitchBase of 100, a scale of 1.2 and no offset
                // it is 120: "+20Hz" becomes 140, "+10%" 132 and "+2st" about 134.7. Points
                // already in format 0 keep their value.
                const double base = current.pitchBase * current.pitch1 + current.pitch2;
                for (ProsodyPoint &point : points) {
                    double hz = point.pitch;
                    if (point.format == 1)
                        hz = base + point.pitch;
                    else if (point.format == 2)
                        hz = base * std::pow(2.0, point.pitch / 12.0);
                    else if (point.format == 3)
                        hz = base * (1.0 + point.pitch / 100.0);
                    point.format = 0;
                    point.pitch = static_cast<float>(hz);
                }
            }
            item->pointCount = static_cast<int32_t>(points.size());
            // The item owns its own array, as the vector ends with this block.
            item->points.reset(new ProsodyPoint[points.size()]);
            std::copy(points.begin(), points.end(), item->points.get());
            if (intrinsic) {
                // The points already contain scale and offset, so both are made neutral; left in
                // place, they would be applied a second time. The frame is flagged so that the end
                // of the element brings back the earlier mode and pitch.
                current.pitchMode = 1;
                current.pitch1 = 1.0f;
                current.pitch2 = 0.0f;
                frame.pitch = true;
                pushPitch();
            }
        }
        break;
    }
    case MARKUP_SAY_AS: {
        const std::string *interpret = find(attributes, "interpret-as");
        if (!interpret)
            badValue(line, "interpret-as", "");
        pushSayAs(sayAsInterpretCode(*interpret), interpret->c_str(), find(attributes, "format"),
                  find(attributes, "detail"));
        break;
    }
    case MARKUP_SUB:
        if (const std::string *alias = find(attributes, "alias"))
            text(*alias);
        break;
    case MARKUP_TOKEN:
        if (const std::string *text = find(attributes, "_text"))
            this->text(*text);
        break;
    case MARKUP_CHECKSUM: {
        const std::string *value = find(attributes, "value");
        char *end = nullptr;
        // Base 0 takes decimal, "0x" hexadecimal and octal with a leading 0. A number too large
        // for the type comes back as its maximum and fails the limit below.
        unsigned long long crc = value ? std::strtoull(value->c_str(), &end, 0) : 0;
        // end must point at the closing null, or characters were left unread. The sign needs its
        // own test because strtoull accepts "-" and wraps, so some negative numbers would land in
        // range.
        if (!value || value->empty() || *end || crc > 0xFFFFFFFFull || (*value)[0] == '-')
            badValue(line, "value", value ? *value : "");
        auto item = std::make_unique<ChecksumItem>();
        item->crc = static_cast<uint32_t>(crc);
        push(std::move(item));
        break;
    }
    case MARKUP_COMPUTED_PITCH:
    case MARKUP_COMPUTED_DURATION: {
        const std::string *mode = find(attributes, "_mode");
        if (!mode || (*mode != "on" && *mode != "off"))
            badValue(line, "_mode", mode ? *mode : "");
        // Changes the mode and keeps the values. No frame flag is set, so the end of this element
        // does not undo it; an enclosing element that restores pitch or rate does.
        int on = *mode == "on";
        if (action == MARKUP_COMPUTED_PITCH)
            current.pitchMode = on, pushPitch();
        else
            current.rateMode = on, pushRate();
        break;
    }
    case MARKUP_DIACRITICS: {
        const std::string *mode = find(attributes, "_diacr");
        // The position is the stored code: "default" 0, "none" 1, "given" 2. A missing attribute
        // skips the loop and fails like an unknown word.
        static const char *const modes[] = {"default", "none", "given"};
        int accentuation = -1;
        for (int k = 0; mode && k < 3; k++)
            if (*mode == modes[k])
                accentuation = k;
        if (accentuation < 0)
            badValue(line, "_diacr", mode ? *mode : "");
        auto item = std::make_unique<OptionsItem>();
        item->accentuation = accentuation;
        push(std::move(item));
        break;
    }
    case MARKUP_FLUSH:
        // Stored as the number of items so far, so the flush falls behind everything pushed up to
        // now.
        out.flushes.push_back(out.items.size());
        break;
    case MARKUP_PITCH:
        // Shares the setter with prosody. As a command its frame is dropped afterwards, so the
        // next pitch command starts from this one and relative changes add up.
        if (const std::string *pitch = find(attributes, "pitch"))
            setPitch(*pitch);
        break;
    case MARKUP_RATE:
        if (const std::string *rate = find(attributes, "rate"))
            setRate(*rate);
        break;
    case MARKUP_VOLUME:
        if (const std::string *volume = find(attributes, "volume"))
            setVolume(*volume);
        break;
    case MARKUP_TIMBRE: {
        const std::string *value = find(attributes, "timbre");
        double factor;
        // The range is above 0 and up to 100; a missing value fails in the same way as a bad one.
        if (!value || !parseMarkupNumber(*value, factor) || factor <= 0 || factor > 100)
            badValue(line, "timbre", value ? *value : "");
        auto item = std::make_unique<TimbreItem>();
        item->value = static_cast<float>(factor);
        push(std::move(item));
        break;
    }
    case MARKUP_SPELL:
        // Opens and closes its span in one go, so end has nothing to push for it.
        pushSayAs(4, "characters", nullptr, nullptr);
        if (const std::string *text = find(attributes, "_text"))
            this->text(*text);
        pushSayAs(0, nullptr, nullptr, nullptr);
        break;
    case MARKUP_RAW: {
        const std::string *type = find(attributes, "type");
        const std::string *datas = find(attributes, "datas");
        long long rawType = 0;
        if (type && !parseInt(*type, 0, 2147483647, rawType))
            badValue(line, "type", *type);
        auto item = std::make_unique<RawItem>();
        item->rawType = static_cast<int32_t>(rawType);
        if (datas && !datas->empty()) {
            // The item's size is an int32_t, so longer data is refused before the cast. Without
            // data the item is still pushed, with its type alone.
            if (datas->size() > 0x7FFFFFFF)
                badValue(line, "datas", "too long");
            item->data.reset(new uint8_t[datas->size()]);
            std::memcpy(item->data.get(), datas->data(), datas->size());
            item->size = static_cast<int32_t>(datas->size());
        }
        push(std::move(item));
        break;
    }
    default: // desc, lexicon, lookup, meta, metadata, p, s, version, zel: made elsewhere or none
        break;
    }
    // Reached by actions that change nothing as well, so that end finds a frame for them. A
    // failure above leaves the stack as it was.
    frames.push_back(frame);
}

void MarkupItemMaker::end(int action) {
    // An end that does not match the innermost open element is ignored, and the stack stays as it
    // is.
    if (frames.empty() || frames.back().action != action)
        return;
    Frame frame = frames.back();
    frames.pop_back();
    switch (action) {
    case MARKUP_AUDIOMIX:
    case MARKUP_AUDIO: {
        auto item = std::make_unique<AudioItem>();
        // Kinds 0 and 1 start and end a sound, 2 and 3 a mix; the id ties the two items together.
        item->kind = action == MARKUP_AUDIO ? 1 : 3;
        item->id = frame.audioId;
        push(std::move(item));
        break;
    }
    case MARKUP_PHONEME:
    case MARKUP_SAY_AS:
        pushSayAs(0, nullptr, nullptr, nullptr);
        break;
    case MARKUP_PROSODY:
        // An item without duration or points closes the one that start pushed. If the element set
        // neither, there is nothing to close.
        if (frame.prosodyStarted)
            push(std::make_unique<ProsodyItem>());
        break;
    case MARKUP_P:
        // Goes to text and not to documentText, which would take the blank lines for mere spacing
        // and make no item. As the text ends in white space, no space is added in front of what
        // follows.
        text("\n\n");
        break;
    case MARKUP_S:
        text("\n");
        break;
    default:
        break;
    }
    // Comes last, so the closing items still stand under the element's own settings.
    restore(frame);
}

void MarkupItemMaker::command(const CommandEvent &event) {
    if (!event.command) {
        documentText(event.text, event.continued);
        return;
    }
    int action = event.command->action;
    // From the first command on, start reads times and "\audiomix\" by the rules of the engine's
    // own markup.
    commandMode = true;
    if (action == MARKUP_END_EMPHASIS || action == MARKUP_END_SAY_AS) {
        int opened = action == MARKUP_END_EMPHASIS ? MARKUP_EMPHASIS : MARKUP_SAY_AS;
        // Only the innermost open emphasis or say-as can be ended. Where end would ignore a
        // mismatch, a stray end command fails with its line.
        if (frames.empty() || frames.back().action != opened)
            badValue(event.line, event.command->command, "without its start");
        end(opened);
        return;
    }
    start(action, event.attributes, event.line);
    // Only the bracketing commands stay open; the others change the settings for good.
    if (action != MARKUP_EMPHASIS && action != MARKUP_SAY_AS)
        frames.pop_back();
    // A sound given as a command has no end command, so its end item follows at once. Its frame is
    // gone by now, but nextAudioId - 1 is the number that audio has just handed out.
    if (action == MARKUP_AUDIO) {
        auto item = std::make_unique<AudioItem>();
        item->kind = 1;
        item->id = nextAudioId - 1;
        push(std::move(item));
    }
}

} // namespace tessivane
