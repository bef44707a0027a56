// The items the except module makes of a matched exception, and its word output.
#include <algorithm>
#include <cstring>

#include "kernel/files/xml_reader.h"
#include "kernel/net/uri_fetcher.h"
#include "kernel/text/language_tag.h"
#include "modules/services/except.h"
#include "modules/services/unit_ids.h"

namespace tessivane {

namespace {

using language_code::ENGLISH;
// applyMatch compares the voice's main language with this: for German, as for English, the
// alternative readings of an entry are not joined into one word.
constexpr LanguageCode GERMAN = 49;

// Cuts text at its first separator: word receives what comes before, text what follows. False
// (word the whole text, text empty) when there is none.
bool cutAt(std::string &text, const char *separator, std::string &word) {
    // With text "x y z" and separator " ", word becomes "x" and text "y z". On a failed cut text
    // ends up empty, so a second call on it yields an empty word.
    size_t at = text.find(separator);
    if (at == std::string::npos) {
        word = std::move(text);
        text.clear();
        return false;
    }
    word = text.substr(0, at);
    text.erase(0, at + std::strlen(separator));
    return true;
}

void removeAll(std::string &text, const char *separator) {
    const size_t n = std::strlen(separator);
    // The search resumes at the same offset because the erase moved the tail there, so a run such
    // as "####" goes completely.
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at))
        text.erase(at, n);
}

// The milliseconds of a pause text between parentheses; -1 when it is not one number.
int32_t pauseDuration(std::string_view content) {
    // The dot forms must be tested before the number loop, which would find no digit in them and
    // reject them.
    if (content == ".")
        return 100;
    if (content == "..")
        return 500;
    if (content == "...")
        return 1000;
    // Reads seconds: "1.5" gives value 1, then scale 0.1 adds 0.5, so 1500 ms. ".5" gives 500. The
    // first non-digit, whichever it is, acts as the decimal separator and a second one rejects the
    // text; insertPauses passes only digits, dots and commas.
    double value = 0, scale = 0;
    bool digits = false, separator = false;
    for (char c : content) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (separator) {
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        } else if (!separator) {
            separator = true;
            scale = 1;
        } else {
            return -1;
        }
    }
    if (!digits)
        return -1;
    value *= 1000;
    // The cap is applied while the value is still a double, so a very long digit string cannot
    // overflow the conversion; 0.5 is added to round to the nearest millisecond.
    return value > 60000 ? 60000 : static_cast<int32_t>(value + 0.5);
}

bool onlyBlanks(std::string_view text) {
    // Empty text counts as blank, which is how insertPauses recognises a pause at the very start
    // or end of a transcription.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

int stripExtensionNamespace(std::string &roles) {
    // With the prefix P, the roles "Pnoun other Pverb" become "noun/verb". The argument is
    // overwritten even when nothing is kept, and is then empty, so callers work on a copy and test
    // the result before using it.
    std::string prefix = EXTENSION_NAMESPACE_URI;
    prefix += XML_NAMESPACE_SEPARATOR;
    std::string kept;
    bool any = false;
    size_t i = 0;
    while (i < roles.size()) {
        while (i < roles.size() && roles[i] == ' ')
            ++i;
        size_t end = roles.find(' ', i);
        if (end == std::string::npos)
            end = roles.size();
        std::string_view role(roles.data() + i, end - i);
        // A role equal to the bare prefix has no local name and is dropped, hence the strict size
        // comparison.
        if (role.size() > prefix.size() && role.substr(0, prefix.size()) == prefix) {
            if (any)
                kept += '/';
            kept += role.substr(prefix.size());
            any = true;
        }
        i = end;
    }
    roles = std::move(kept);
    return any ? 1 : 0;
}

void appendWithSeparator(OwnedString &string, const char *text, const char *separator) {
    if (!text)
        return;
    // The test is for null, not for emptiness: a string that holds empty text still gets the
    // separator before the addition.
    if (string.isNull()) {
        string = text;
        return;
    }
    std::string joined = string.get();
    joined += separator;
    joined += text;
    string = joined.c_str();
}

const char *ExceptModule::continuationTag() const {
    // The tag has the form that categories have in applyMatch: voice-specific ones are reduced to
    // local names, the others keep the namespace. The string is static so that the pointer
    // returned stays valid after the call.
    static const std::string extended =
        std::string(EXTENSION_NAMESPACE_URI) + XML_NAMESPACE_SEPARATOR + "-";
    return voiceSpecific ? "-" : extended.c_str();
}

bool ExceptModule::isEnglishVoice() const {
    // Without a voice language the answer is false.
    return voiceLanguage && getMacroLanguageCode(*voiceLanguage) == ENGLISH;
}

void ExceptModule::emitBracket(const char *bracket) {
    auto item = makeOwned<LngstItem>();
    item->encoding = encoding;
    item->bracket = bracket;
    output(std::move(item));
}

void ExceptModule::emitLanguage(int32_t language, int32_t country) {
    auto item = makeOwned<LanguageItem>();
    item->languageCode = language;
    item->countryCode = country;
    output(std::move(item));
}

std::unique_ptr<AudioItem> ExceptModule::makeAudioItem(const Uri &baseUri,
                                                       const ExceptionAudio &audio, int32_t id) {
    // Makes the opening item, kind 0; applyMatch closes it with an item of kind 1 and the same id,
    // 1 around a whole multi-part match and 0 around one part. An item comes back even when there
    // is no source or it cannot be resolved, so that the closing item still has its partner.
    auto item = makeOwned<AudioItem>();
    item->kind = 0;
    item->id = id;
    item->gain = audio.gain;
    item->speed = audio.speed;
    item->tempo = audio.tempo;
    // A file parameter takes precedence over the source address.
    const char *source = audio.ref ? getFileParamOptional(audio.ref) : audio.src.get();
    if (!source)
        return item;
    Uri resolved;
    std::string encoded;
    if (resolveUri(resolved, source, baseUri) != 0) {
        // A file path holding characters a URI may not.
        percentEncode(source, URI_PATH_CHARACTERS, encoded);
        if (resolveUri(resolved, encoded.c_str(), baseUri) != 0)
            return item;
    }
    const char *text = resolved.toString();
    item->src = text;
    // The fetcher's firewall judges the source like any other URI the input names.
    if (UriFetcher *fetcher = getUriFetcher(); fetcher && text && isAudioPlayed())
        item->fetchHandle = fetcher->openDocumentUri(text, -1, -1, -1);
    return item;
}

void ExceptModule::insertPauses(LngstItem &word, std::unique_ptr<SilItem> &leading,
                                std::unique_ptr<SilItem> &trailing) {
    // Takes the pauses out of the transcription and returns the outer ones as silences:
    // "(.)abc(1.5)" leaves "abc", a leading silence of 100 ms and a trailing one of 1500 ms. A
    // pause that cannot be rendered is reported and still removed from the text. Silences that do
    // not apply are left null.
    if (!word.xsc || !*word.xsc)
        return;
    // Without a parenthesis there can be no pause, and the only work is to trim blanks from the
    // end.
    if (!std::strchr(word.xsc, '(')) {
        const size_t n = std::strlen(word.xsc);
        if (word.xsc[n - 1] == ' ' || word.xsc[n - 1] == '\t') {
            std::string trimmed = word.xsc.get();
            while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
                trimmed.pop_back();
            word.xsc = trimmed.c_str();
        }
        return;
    }
    const std::string original = word.xsc.get();
    // A semicolon separates alternative pronunciations, so the edges of the whole text are not the
    // edges of each alternative and no pause can be placed.
    const bool ambiguous = original.find(';') != std::string::npos;
    std::string out;
    int32_t lead = -1, trail = -1;
    size_t i = 0;
    while (i < original.size()) {
        size_t close = std::string::npos;
        if (original[i] == '(') {
            size_t j = i + 1;
            // strchr also finds the terminating null of its set, so a null character in the text
            // has to be excluded separately.
            while (j < original.size() && std::strchr(".,0123456789", original[j]) &&
                   original[j] != '\0')
                ++j;
            // Only a non-empty run of digits, dots and commas closed by ")" is a pause; "()" and
            // "(a)" are copied to the output as ordinary text.
            if (j > i + 1 && j < original.size() && original[j] == ')')
                close = j;
        }
        if (close == std::string::npos) {
            out += original[i++];
            continue;
        }
        const std::string_view pause(original.data() + i, close - i + 1);
        const int32_t duration = pauseDuration(pause.substr(1, pause.size() - 2));
        size_t after = close + 1;
        if (duration < 0) {
            reportWarning("Invalid value for pause '%.*s' in transcription '%s'",
                          static_cast<int>(pause.size()), pause.data(), original.c_str());
        } else if (ambiguous) {
            reportWarning("Sorry, unable to render pause '%.*s' when pronunciation is ambiguous "
                          "'%s'",
                          static_cast<int>(pause.size()), pause.data(), original.c_str());
        } else if (onlyBlanks(std::string_view(original).substr(after)) && trail < 0) {
            trail = duration;
        } else if (onlyBlanks(out) && lead < 0) {
            lead = duration;
        } else {
            reportWarning("Sorry, unable to render word-internal pause '%.*s' in pronunciation "
                          "'%s'",
                          static_cast<int>(pause.size()), pause.data(), original.c_str());
        }
        // The blanks after a pause go with it, so "ab (.) cd" becomes "ab cd" with a single blank.
        while (after < original.size() && (original[after] == ' ' || original[after] == '\t'))
            ++after;
        i = after;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    word.xsc = out.c_str();
    auto silence = [](int32_t duration) {
        auto sil = makeOwned<SilItem>();
        sil->duration = duration;
        sil->percent = 0;
        sil->silType = 1;
        return sil;
    };
    if (lead >= 0)
        leading = silence(lead);
    if (trail >= 0)
        trailing = silence(trail);
}

Item *ExceptModule::parseUnitIds(std::unique_ptr<LngstItem> fresh, LngstItem *input) {
    // Exactly one source is used: a new word still to be linked, or an input word already in the
    // list. The reference stays good after fresh is handed to output, since the move passes on
    // ownership and not the object.
    LngstItem &word = fresh ? *fresh : *input;
    // A voice-specific tag that still carries a namespace is reduced to its local names. If none
    // remains, the word returns to the untagged state, null with type -1, that applyMatch tests
    // for.
    if (voiceSpecific && word.tag && std::strchr(word.tag, XML_NAMESPACE_SEPARATOR) &&
        std::strcmp(word.tag, "\xFF") != 0) {
        std::string tag = word.tag.get();
        if (stripExtensionNamespace(tag)) {
            word.tag = tag.c_str();
        } else {
            word.tag.reset();
            word.tagType = -1;
        }
    }
    std::unique_ptr<SilItem> leading, trailing;
    // Pauses come out first, so the unit ID parser and the later checks see the transcription
    // without them.
    insertPauses(word, leading, trailing);

    UnitIdLists lists(this);
    std::string plain;
    bool hasPlain = false;
    if (word.pronType == 3 && word.xsc && std::strchr(word.xsc, '[')) {
        // On a parse failure the lists are emptied and the transcription stays as it was.
        if (lists.parse(word.xsc, isEnglishVoice(), plain) != 0) {
            reportWarning("Failed to parse unit IDs in pronunciation : %s.", word.xsc.get());
            lists.clear();
        } else if (lists.count() > 0) {
            // The two checks below differ: outside voice-specific lexicons the IDs are dropped but
            // the plain text is still used, while an ambiguous transcription loses its IDs and
            // also keeps its original text.
            hasPlain = true;
            if (!voiceSpecific) {
                reportWarning("Only voice-specific lexicons may contain unit IDs in "
                              "pronunciation : %s",
                              word.xsc.get());
                lists.clear();
            }
            if (std::strchr(word.xsc, ';')) {
                reportWarning("Sorry, unable to use unit IDs when pronunciation is ambiguous : "
                              "%s.",
                              word.xsc.get());
                lists.clear();
                hasPlain = false;
            }
        }
    }

    Item *placed = &word;
    // The leading pause must be linked before the word. For a new word both go through output in
    // that order; for an input word it is inserted directly in front.
    if (leading) {
        if (fresh)
            output(std::move(leading));
        else
            insertItemBefore(input, std::move(leading), 0);
    }
    // The plain text replaces the transcription: it moves to phonetic, and pronType returns to -1
    // along with the null xsc.
    if (hasPlain) {
        word.xsc.reset();
        word.pronType = -1;
        word.phonetic = plain.c_str();
    }
    if (lists.count() > 0)
        lists.attach(word);
    if (fresh)
        output(std::move(fresh));
    // Each list is inserted after the one before, which keeps their order; the trailing pause
    // follows the last of them.
    Item *last = placed;
    for (auto &ids : lists.items)
        if (ids)
            last = insertItemAfter(last, std::move(ids), 0)->item.get();
    if (trailing)
        insertItemAfter(last, std::move(trailing), 0);
    // This is the word, not the ID lists or the pause behind it, so audio that applyMatch inserts
    // before it falls between a leading pause and the word.
    return placed;
}

void ExceptModule::applyMatch(ExceptionEntry *head, int n, const char *matchedText,
                              ExceptFile &file) {
    shiftLookups(n);
    // In a multi-part entry the head supplies only what covers the whole match (audio, category,
    // lemma, meta keys) and the words come from the entries after it. Otherwise the head is itself
    // the single part.
    const bool hasParts = head->next != nullptr;
    std::string headCategory;
    bool hasHeadCategory = false;
    if (head->category) {
        headCategory = head->category.get();
        // For a voice-specific lexicon a category counts only if a role in the extension namespace
        // is left; otherwise it is taken whole.
        hasHeadCategory = !voiceSpecific || stripExtensionNamespace(headCategory);
    }
    const bool lemmaIsHead = !head->lemma.isNull();
    int32_t outLanguage = languageCode, outCountry = countryCode;
    // Dereferences the optional, so a match may be applied only while a voice language is set.
    const LanguageCode mainLanguage = getMacroLanguageCode(*voiceLanguage);

    // The openings are audio, bracket for the parts, bracket for the meta keys; the end of the
    // method closes them in the reverse order. A head category makes the parts' bracket
    // unnecessary, as it is given to the words of each part.
    if (hasParts) {
        if (head->audio.present())
            output(makeAudioItem(file.getBaseUri(), head->audio, 1));
        if (!hasHeadCategory)
            emitBracket("(");
    }
    if (!head->metaKeys.empty())
        emitBracket("(");

    // The matched text not yet given to a word. Each pass below cuts its share from the front, and
    // the parts share this one string.
    std::string rest = matchedText ? matchedText : "";
    int consumed = 0;
    bool previousTagged = false;
    // The input LNGST items that words of the match were written into, and what they had.
    std::vector<std::pair<LngstItem *, TargetFields>> targets;

    // Consumes one piece of the match; the last piece of an input word sends it out.
    auto consumeMatched = [&](ExceptionEntry *part, bool &audioOut) {
        PendingWord &piece = pending.front();
        if (!piece.word && piece.blank) {
            auto sepr = makeOwned<PtmSeprItem>();
            sepr->encoding = encoding;
            sepr->text.set(piece.text.c_str());
            output(std::move(sepr));
        }
        LngstItem *ended = nullptr;
        bool dropped = false;
        // An input word is finished here and not when it is first written, because several words
        // of the match may add to the same item before its last piece goes.
        if (piece.word && (piece.flags & PIECE_LNGST_LAST)) {
            ended = piece.word;
            bool targeted = std::any_of(targets.begin(), targets.end(),
                                        [&](const auto &t) { return t.first == ended; });
            if (targeted) {
                Item *placed = parseUnitIds(nullptr, ended);
                if (part && part->audio.present() && !audioOut) {
                    insertItemBefore(placed, makeAudioItem(file.getBaseUri(), part->audio, 0), 0);
                    audioOut = true;
                }
            } else {
                // Its text is part of what the match replaced: written out as well, it would be
                // said twice.
                dropped = true;
            }
        }
        // The piece is a reference into the front slot, so everything needed from it has been read
        // before this call.
        consumeFirst();
        ++consumed;
        if (dropped) {
            // The item being collected is still in use, so it is only flagged; an earlier input
            // word can be removed at once.
            if (ended == currentItem)
                dropCurrent = true;
            else
                removeItem(ended, true);
        }
        return ended != nullptr;
    };

    ExceptionEntry *part = hasParts ? head->next.get() : head;
    for (; part; part = hasParts ? part->next.get() : nullptr) {
        std::string category;
        bool hasCategory = false;
        if (hasHeadCategory) {
            category = headCategory;
            hasCategory = true;
        } else if (part->category) {
            category = part->category.get();
            hasCategory = !voiceSpecific || stripExtensionNamespace(category);
        }
        std::string lemma = lemmaIsHead ? head->lemma.get() : part->lemma ? part->lemma.get() : "";
        const bool hasLemma = lemmaIsHead || !part->lemma.isNull();
        const bool hasOrtho = !part->orthographic.isNull();
        const bool hasPhon = !part->phonemic.isNull();
        std::string ortho = hasOrtho ? part->orthographic.get() : "";
        std::string phon = hasPhon ? part->phonemic.get() : "";
        size_t metaIndex = 0;
        bool audioOut = false, partTagged = false;
        Item *lastWord = nullptr;
        bool cutO, cutP;
        // One pass per word. With text "a b c" and orthographic "x y", the first pass pairs "x"
        // with "a"; the second cannot cut "y", so it takes "b c" whole. With text "a b" and
        // orthographic "x y z", the last word receives "y z".
        do {
            // The word of the matched text and the pieces of the replacements that go with it.
            std::string orthoWord, phonWord, lemmaWord, current;
            cutO = cutP = false;
            const size_t space = rest.find(' ');
            if (space != std::string::npos) {
                if (hasOrtho)
                    cutO = cutAt(ortho, " ", orthoWord);
                if (hasPhon) {
                    // The transcription is cut at "##" only in step with the orthographic form, or
                    // on its own when there is none. If the orthographic form was not cut, this
                    // word takes the whole transcription with the marks removed.
                    if (cutO || !hasOrtho) {
                        cutP = cutAt(phon, "##", phonWord);
                    } else {
                        removeAll(phon, "##");
                        phonWord = std::move(phon);
                        phon.clear();
                    }
                }
                if (hasLemma) {
                    if (cutO || cutP || lemmaIsHead)
                        cutAt(lemma, " ", lemmaWord);
                    else
                        lemmaWord = std::move(lemma), lemma.clear();
                }
                // Without a cut, the word takes all the remaining text, unless another part
                // follows and needs the rest: two parts over "a b" get "a" and "b".
                if (cutO || cutP || part->next) {
                    current = rest.substr(0, space);
                    rest.erase(0, space + 1);
                } else {
                    current = std::move(rest);
                    rest.clear();
                }
            } else {
                // This is the last word of the text, so whatever remains of each replacement goes
                // to it.
                orthoWord = std::move(ortho);
                ortho.clear();
                removeAll(phon, "##");
                phonWord = std::move(phon);
                phon.clear();
                lemmaWord = std::move(lemma);
                lemma.clear();
                if (metaIndex + 1 < part->metaKeys.size())
                    reportWarning("ignoring supplementary meta values associated with '%s'",
                                  matchedText);
                current = std::move(rest);
                rest.clear();
            }

            // The item that carries the word: the input word the match starts with, or a new
            // one.
            std::unique_ptr<LngstItem> fresh;
            LngstItem *target;
            TargetFields had;
            PendingWord *front = pending.empty() ? nullptr : &pending.front();
            if (front && front->word) {
                target = front->word;
                // What the item had is recorded at the first encounter only. Otherwise a second
                // word written to the same item would take the first word's tag or pronunciation
                // for the input's own, which has priority over the lexicon.
                auto known = std::find_if(targets.begin(), targets.end(),
                                          [&](const auto &t) { return t.first == target; });
                if (known != targets.end()) {
                    had = known->second;
                } else {
                    had.pronunciation = target->xsc && target->pronType != -1;
                    had.tag = target->tag && target->tagType != -1;
                    had.lemma = target->lemma && target->lemmaType != -1;
                    had.meta = target->meta != 0;
                    had.word = !target->word.isNull();
                    targets.push_back({target, had});
                    // The replacement is about to be appended, so the old word is cleared first
                    // and kept as input text if there is none yet. The stored record is changed
                    // too, for later words on this item.
                    if (hasOrtho) {
                        if (!target->inputText || !*target->inputText)
                            target->inputText = target->word;
                        target->word.reset();
                        had.word = false;
                        targets.back().second.word = false;
                    }
                }
            } else {
                // The match continues on plain pieces that belong to no input word, so a new item
                // carries the word.
                fresh = makeOwned<LngstItem>();
                fresh->encoding = encoding;
                fresh->inputText = current.c_str();
                target = fresh.get();
            }

            if (hasOrtho) {
                // A code of 0 in the part asks for no change. The switch has to be emitted before
                // the word it applies to is placed.
                if ((part->languageCode && part->languageCode != outLanguage) ||
                    (part->countryCode && part->countryCode != outCountry)) {
                    emitLanguage(part->languageCode, part->countryCode);
                    outLanguage = part->languageCode;
                    outCountry = part->countryCode;
                }
                appendWithSeparator(target->word, orthoWord.c_str(), " ");
            } else {
                // A word that keeps its matched text is in the surrounding language, so a switch
                // made by an earlier replacement is undone before it.
                if (languageCode != outLanguage || countryCode != outCountry) {
                    emitLanguage(languageCode, countryCode);
                    outLanguage = languageCode;
                    outCountry = countryCode;
                }
                if (!had.word)
                    appendWithSeparator(target->word, current.c_str(), " ");
            }

            bool tookTag = false, tookPronunciation = false;
            // The first word of a part takes the category and the following ones the continuation
            // tag: "noun", then "-" for a voice-specific lexicon. A tag from the input is kept,
            // and partTagged is set even then.
            if (hasCategory && !partTagged) {
                partTagged = true;
                if (!target->tag && target->tagType == -1) {
                    target->tag = category.c_str();
                    target->tagType = 3;
                    tookTag = true;
                }
            } else if (partTagged && previousTagged && !target->tag && target->tagType == -1) {
                target->tag = continuationTag();
                target->tagType = 3;
                tookTag = true;
            }
            if (!lemmaWord.empty() && !had.lemma) {
                // An earlier word of the match has already given this item a lemma; the first one
                // stays.
                if (target->lemma) {
                    reportWarning("ignoring multiple lemmas associated with '%s'",
                                  target->inputText ? target->inputText.get() : "");
                } else {
                    target->lemma = lemmaWord.c_str();
                    target->lemmaType = 3;
                }
            }
            if (hasPhon && !had.pronunciation) {
                // Transcriptions of words that share an item are joined with nothing between them,
                // unlike the spelled words, which get a blank.
                std::string xsc = target->xsc ? target->xsc.get() : "";
                xsc += phonWord;
                target->xsc = xsc.c_str();
                target->pronType = 3;
                tookPronunciation = true;
            }
            if (!part->metaKeys.empty() && !had.meta) {
                // Keys go to the words in order and the last one is repeated: two keys over three
                // words are used as first, second, second.
                const uint32_t key = part->metaKeys[std::min(metaIndex, part->metaKeys.size() - 1)];
                if (target->meta != 0) {
                    reportWarning("ignoring meta values associated with multipart lngst '%s'",
                                  target->inputText ? target->inputText.get() : "");
                    target->meta = 0;
                } else {
                    target->meta = key;
                }
            }
            // Alternatives are joined only when this word took both tag and pronunciation from a
            // single-part entry with its transcription uncut. For a voice-specific lexicon, "a" as
            // noun and "b" as verb become "a;b" and "noun;verb", so positions in both lists
            // correspond. The semicolon later makes insertPauses and parseUnitIds treat the word
            // as ambiguous.
            if (tookPronunciation && tookTag && !hasParts && !cutP && mainLanguage != ENGLISH &&
                mainLanguage != GERMAN) {
                for (ExceptionEntry *other = head->chain; other; other = other->chain) {
                    // The first alternative lacking a pronunciation or a category ends the search;
                    // one without an extension role is merely skipped.
                    if (!other->phonemic || !other->category)
                        break;
                    std::string reduced = other->category.get();
                    if (!stripExtensionNamespace(reduced))
                        continue;
                    appendWithSeparator(target->xsc, other->phonemic, ";");
                    appendWithSeparator(target->tag, reduced.c_str(), ";");
                    if (target->meta != 0 || !other->metaKeys.empty()) {
                        reportWarning("ignoring meta values associated with ambiguous token '%s'",
                                      target->word ? target->word.get() : "");
                        target->meta = 0;
                    }
                }
            }
            // A tag the input word brought counts as well, so the next word of the part can
            // continue it.
            previousTagged = !target->tag.isNull();

            // No later word can add to a new item, so it is placed at once. An input word waits
            // until consumeMatched takes its last piece.
            if (fresh) {
                lastWord = parseUnitIds(std::move(fresh), nullptr);
                if (part->audio.present() && !audioOut) {
                    insertItemBefore(lastWord, makeAudioItem(file.getBaseUri(), part->audio, 0), 0);
                    audioOut = true;
                }
            } else {
                lastWord = target;
            }

            // The pieces of this word: up to the next word of the match, the blanks with them.
            bool first = true, blankSeen = false, inputEnded = false;
            while (consumed < n && !pending.empty()) {
                // The blank flag is copied because the reference is no longer usable once the
                // piece is consumed.
                const PendingWord &piece = pending.front();
                const bool blank = piece.blank;
                // The first piece is taken unconditionally, so each pass makes progress. While
                // text remains, the word stops at the first non-blank after a blank or at the edge
                // of an input word: of "a", " ", "b" it takes "a" and " ". The last word takes
                // everything up to n.
                if (!first && !rest.empty() &&
                    ((!blank && blankSeen) || (piece.flags & PIECE_LNGST_FIRST) || inputEnded))
                    break;
                blankSeen |= blank;
                inputEnded = consumeMatched(part, audioOut);
                first = false;
            }
            metaIndex++;
        } while (!rest.empty() && (cutO || cutP));
        // The closing item is made only if the opening one was placed for this part, which keeps
        // the two paired.
        if (audioOut && lastWord) {
            auto end = makeOwned<AudioItem>();
            end->kind = 1;
            end->id = 0;
            insertItemAfter(lastWord, std::move(end), 0);
        }
    }
    // Pieces the parts left (a replacement with fewer words than the match).
    bool noAudio = true;
    // No part is passed, so these pieces cannot start audio; input words that end here without
    // having been written to are dropped.
    while (consumed < n && !pending.empty())
        consumeMatched(nullptr, noAudio);

    // The text after the match must not inherit the language of the last replacement.
    if (outLanguage != languageCode || outCountry != countryCode)
        emitLanguage(languageCode, countryCode);
    if (!head->metaKeys.empty())
        emitBracket(")");
    if (hasParts) {
        if (!hasHeadCategory)
            emitBracket(")");
        if (head->audio.present()) {
            auto end = makeOwned<AudioItem>();
            end->kind = 1;
            end->id = 1;
            output(std::move(end));
        }
    }
}

} // namespace tessivane
