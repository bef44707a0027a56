// The lexeme step of the pronunciation lexicon reader and its two passes over the database.
#include <cstring>

#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/services/ipa_map.h"
#include "modules/services/pls_reader.h"
#include "modules/services/pls_state.h"

namespace tessivane {

namespace {

// Counts the pieces of a text: "a##b" gives 2, and an empty text gives 1. The separator must not
// be empty, or the search would stay at the same place without end.
int countSeparated(const std::string &text, const char *separator) {
    int n = 1;
    size_t step = std::strlen(separator);
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, at + step))
        ++n;
    return n;
}

int32_t knownOrZero(int32_t code) {
    return code > 0 ? code : 0;
}

} // namespace

// Turns the collected lexeme into database entries. The outer loop picks the pronunciations that
// count and builds one entry from each; the inner loop checks that entry against every grapheme
// and stores a copy under the grapheme's key. An error leaves at once, and entries appended before
// it are not taken back here.
void ExceptPlsFile::endLexeme() {
    PlsParseState &s = *state;
    if (s.graphemeKeys.empty())
        return error(28, "<lexeme> must contain at least one <grapheme>");
    if (s.records.empty())
        return error(14, "<lexeme> must contain at least one <phoneme> or <alias> (or <audio>)");

    // The first usable pronunciation of a kind is taken, and later ones only if preferred. With
    // phonemes P1, P2 (preferred) and P3, both P1 and P2 are used, then the loop stops before P3.
    bool aliasTaken = false, phonemeTaken = false, audioTaken = false, preferredSeen = false;
    for (const PlsPronunciation &record : s.records) {
        if (preferredSeen)
            break;
        bool used;
        if (record.element == PLS_ALIAS) {
            // Order matters here: an alias after a used phoneme is passed over unless preferred,
            // whereas a phoneme after an alias is still taken.
            used = record.prefer || (!aliasTaken && !phonemeTaken);
            aliasTaken |= used;
        } else if (record.element == PLS_PHONEME) {
            // A phoneme in an alphabet the engine cannot read is no pronunciation at all.
            used = record.alphabet != PLS_ALPHABET_UNSUPPORTED && (record.prefer || !phonemeTaken);
            phonemeTaken |= used;
            // A preferred phoneme that can be read ends the selection for all kinds, so an alias
            // or audio after it is ignored too. A preferred alias or audio does not end it.
            preferredSeen = used && record.prefer;
        } else {
            used = record.prefer || !audioTaken;
            audioTaken |= used;
        }
        if (!used)
            continue;

        ExceptionEntry entry;
        entry.languageCode = knownOrZero(getMacroLanguageCode(record.language));
        entry.countryCode = knownOrZero(record.language.countryCode());
        entry.scope = record.scope;
        entry.prefer = record.prefer ? 1 : 0;
        int recordWords = 0;
        if (record.element == PLS_ALIAS) {
            std::string text = record.text;
            if (!convertText(text, "alias", nullptr))
                return;
            // The alias goes through the same normalisation as the graphemes below, which makes
            // the two word counts comparable. The text is changed in place and cut to the returned
            // length.
            size_t n = normaliseKeyText(text.data(), text.size(), &recordWords, nullptr);
            text.resize(n);
            entry.orthographic = text.c_str();
            entry.metaKeys = record.metaKeys;
        } else if (record.element == PLS_PHONEME) {
            std::string text;
            if (record.alphabet == PLS_ALPHABET_IPA) {
                IpaConverter converter(module);
                converter.give_tab_alpha(s.lexiconLanguage);
                // Blanks of the IPA text become "##", the mark that countSeparated looks for, so
                // "a b" counts as two words. The result needs no test: it is false only without a
                // language, and one has just been given.
                converter.ipa2internal(record.text.data(), record.text.size(), "##", text);
            } else {
                text = record.text;
                if (!convertText(text, "phoneme", nullptr))
                    return;
            }
            recordWords = countSeparated(text, "##");
            entry.phonemic = text.c_str();
            entry.metaKeys = record.metaKeys;
        } else {
            entry.audio = record.audio;
        }

        int firstLemmaWords = 0;
        // A lemma can be checked against a word count only if all lemmas have the same number of
        // words; the first one then stands for the rest.
        bool lemmasAgree = true;
        if (!s.lemmas.empty()) {
            std::string joined;
            for (const PlsLemma &lemma : s.lemmas) {
                // The lemmas are stored in one string with ";" between them, so a ";" inside a
                // lemma would split it in two.
                if (lemma.text.find(';') != std::string::npos)
                    return error(-1, "special characher '%c' is not allowed in lemma", ';');
                if (!joined.empty())
                    joined += ';';
                joined += lemma.text;
                lemmasAgree &= lemma.words == s.lemmas.front().words;
            }
            firstLemmaWords = s.lemmas.front().words;
            entry.lemma = joined.c_str();
        }
        if (!s.roles.empty()) {
            std::string category;
            for (const std::string &role : s.roles) {
                if (!category.empty())
                    category += ' ';
                category += role;
            }
            entry.category = category.c_str();
        }

        for (const std::string &grapheme : s.graphemeKeys) {
            // The say-as data and the text, in the module's encoding.
            const size_t sayAsLength = static_cast<uint8_t>(grapheme[0]);
            std::string sayAs = grapheme.substr(2, sayAsLength);
            std::string text = grapheme.substr(2 + sayAsLength);
            // The two parts are converted separately because either may change its length; the key
            // is put together again below with the new length.
            for (std::string *part : {&sayAs, &text}) {
                size_t stop = SIZE_MAX;
                int r = fromUtf8(*part, &stop);
                if (r == 0) {
                    // The start value of stop lies beyond any string, and substr throws for a
                    // position past the end, hence the limit to the part's size.
                    std::string left = part->substr(std::min(stop, part->size()));
                    return error(-1, "text encoding error, text left '%.*s'",
                                 static_cast<int>(left.size()), left.c_str());
                }
                // A negative result is only warned about, and the lexeme goes on with the text as
                // converted.
                if (r < 0)
                    warning("fault when translating <grapheme> to internal encoding, resultant "
                            "text '%.*s'",
                            static_cast<int>(part->size()), part->c_str());
            }
            if (sayAs.size() > MAX_SAYAS_DATA)
                return error(-1, "MAX_SAYAS_DATA too small");
            int words = 0, pieces = 0;
            text.resize(normaliseKeyText(text.data(), text.size(), &words, &pieces));
            // A grapheme that normalises to nothing gives no key and is passed over without an
            // error; the other graphemes are still stored.
            if (text.empty())
                continue;

            const bool alias = record.element == PLS_ALIAS;
            const bool phoneme = record.element == PLS_PHONEME;
            if (alias && entry.metaKeys.size() > 1)
                return error(-1, "no more than one meta value in alias attribute (has %d values)",
                             static_cast<int>(entry.metaKeys.size()));
            // Only a grapheme of several words ties the length of its replacement. One word may
            // become three, but two words may not.
            if (alias && words > 1 && recordWords != words)
                return error(-1,
                             "incorrect number of words %d in orthographic replacement "
                             "(expecting %d as grapheme)",
                             recordWords, words);
            // A phoneme may have a single meta value whatever its length; with more, there must be
            // one for each word. For 3 words, 1 or 3 values pass and 2 fail.
            if (phoneme && entry.metaKeys.size() > 1 &&
                static_cast<int>(entry.metaKeys.size()) != recordWords)
                return error(-1,
                             "incorrect number of meta values %d in phoneme attribute (expecting "
                             "%d as phoneme)",
                             static_cast<int>(entry.metaKeys.size()), recordWords);
            if (phoneme && words > 1 && recordWords != words)
                return error(-1,
                             "incorrect number of words %d in phonemic replacement (expecting %d "
                             "as grapheme)",
                             recordWords, words);
            // The lemma must fit both sides when they have several words. A grapheme of one word
            // with an alias of 3 words therefore needs lemmas of 3 words each. An audio record is
            // checked against the grapheme alone.
            if (!s.lemmas.empty()) {
                if (words > 1 && (firstLemmaWords != words || !lemmasAgree))
                    return error(-1,
                                 "incorrect number of words in lemma declaration (expecting %d "
                                 "as grapheme)",
                                 words);
                if (alias && recordWords > 1 && (firstLemmaWords != recordWords || !lemmasAgree))
                    return error(-1,
                                 "incorrect number of words in lemma declaration (expecting %d "
                                 "as alias)",
                                 recordWords);
                if (phoneme && recordWords > 1 && (firstLemmaWords != recordWords || !lemmasAgree))
                    return error(-1,
                                 "incorrect number of words in lemma declaration (expecting %d "
                                 "as phoneme)",
                                 recordWords);
            }

            std::string key;
            key.push_back(static_cast<char>(sayAs.size()));
            key.push_back(0);
            key += sayAs;
            const size_t textStart = key.size();
            key += text;
            // Folding starts at textStart, so the two header bytes and the say-as data stay as
            // they are. The bit set in byte 1 records which folding the key has had, and so keeps
            // it distinct from an unfolded key of the same text.
            if (s.lexemeLower) {
                if (!toLowerCase(key, textStart))
                    return error(-1, nullptr);
                key[1] = static_cast<char>(key[1] | VARIANT_LOWER);
            }
            if (s.lexemeDiacritics) {
                removeDiacritics(key, textStart);
                key[1] = static_cast<char>(key[1] | VARIANT_NO_DIACRITICS);
            }
            // The callback sees the finished entry before it is stored, and any result but 0 stops
            // the lexeme.
            if (checkEntryThrough(callback, entry, state->fileName.c_str()) != 0)
                return error(-1, "error in lexeme");
            // A copy is stored because the same entry serves the remaining graphemes.
            if (key.size() > MAX_KEY_LENGTH || !appendEntry(key, entry.clone()))
                return error(-1, "cannot insert lexeme into database");
            // The flags gather the kinds of key present in the database, and are raised only once
            // the key is in.
            if (s.lexemeLower)
                flags |= EXCEPT_LOWER_KEYS;
            if (s.lexemeDiacritics)
                flags |= EXCEPT_DIACRITIC_KEYS;
            if (!sayAs.empty())
                flags |= EXCEPT_SAYAS_KEYS;
            // Both maxima run over the whole database and are held in one byte, so a count of 300
            // is stored as 255.
            maxWords =
                static_cast<uint8_t>(std::max(static_cast<int>(maxWords), std::min(words, 255)));
            maxPieces =
                static_cast<uint8_t>(std::max(static_cast<int>(maxPieces), std::min(pieces, 255)));
        }
    }
}

// Gives each entry that has audio the pronunciation found for the same text and category. The mode
// flag must be up while lookup runs within the walk, and down again afterwards so that other
// lookups are not affected.
void ExceptPlsFile::fillAudioEntries() {
    flags |= EXCEPT_MODE_NO_AUDIO;
    forEachKey([&](const std::string &key, EntryList &list) {
        const size_t textStart = 2 + static_cast<uint8_t>(key[0]);
        // A key that ends with its say-as data has no text to look up.
        if (key.size() <= textStart)
            return;
        std::string text = key.substr(textStart);
        const char *words[] = {text.c_str()};
        for (auto &entry : list) {
            if (!entry->audio.present())
                continue;
            int matched = 0;
            ExceptionEntry *found =
                lookup(words, entry->category, nullptr, 1, nullptr, 0, &matched, nullptr, 0);
            // Without a match the entry keeps its audio and nothing else changes. With one, the
            // pronunciation, language and meta keys are copied, while its own audio, lemma and
            // category stay.
            if (!found)
                continue;
            entry->phonemic = found->phonemic;
            entry->orthographic = found->orthographic;
            entry->languageCode = found->languageCode;
            entry->countryCode = found->countryCode;
            entry->metaKeys = found->metaKeys;
        }
    });
    flags &= static_cast<uint8_t>(~EXCEPT_MODE_NO_AUDIO);
}

// Splits the replacement text of alias entries into parts and gives a phonemic form to those that
// the database knows. The parts are chained behind the entry through next, and the entry keeps its
// full text. For "ab cd" with a match for "cd" alone, the chain is a plain part "ab" followed by a
// part "cd" with its phonemes.
void ExceptPlsFile::expandAliases() {
    flags |= EXCEPT_MODE_PHONEMIC_ONLY;
    const Charset *cs = charset;
    forEachKey([&](const std::string &, EntryList &list) {
        for (auto &entry : list) {
            if (entry->orthographic.isNull())
                continue;
            // The replacement's pieces: blank runs, runs of letters and digits, other characters.
            std::vector<std::string> pieces;
            const char *text = entry->orthographic;
            const size_t length = std::strlen(text);
            int kind = -1; // 0 blank, 1 alphanumeric
            for (size_t i = 0; i < length;) {
                uint32_t c;
                size_t n = 1;
                if (cs->isUtf8()) {
                    int k = utf8Decode(text + i, length - i, &c);
                    if (k > 0)
                        n = static_cast<size_t>(k);
                    else
                        c = 0x110000;
                } else {
                    c = cs->charToUnicode(static_cast<uint8_t>(text[i]));
                }
                int k = uisspace(c) ? 0 : uisalnum(c) ? 1 : 2;
                // Blanks and alphanumerics form runs, but each other character is a piece of its
                // own: "a--b" gives four pieces. The test for an empty list opens the first piece.
                if (k != kind || k == 2 || pieces.empty())
                    pieces.emplace_back();
                pieces.back().append(text + i, n);
                kind = k;
                i += n;
            }
            auto isBlank = [](const std::string &p) { return !p.empty() && p[0] == ' '; };
            std::unique_ptr<ExceptionEntry> parts;
            ExceptionEntry *last = nullptr;
            // Each part is owned by the one before it, and the first by parts. The plain pointer
            // last stays valid because moving a unique_ptr does not move the object.
            auto addPart = [&](std::unique_ptr<ExceptionEntry> part) {
                ExceptionEntry *added = part.get();
                if (last)
                    last->next = std::move(part);
                else
                    parts = std::move(part);
                last = added;
            };
            // Makes one part of the pieces from "from" up to, but not including, "to". A blank run
            // is a single piece, so one step at either end trims it; a range with nothing left
            // adds no part.
            auto plainPart = [&](size_t from, size_t to) {
                if (from < to && isBlank(pieces[from]))
                    ++from;
                if (to > from && isBlank(pieces[to - 1]))
                    --to;
                if (from >= to)
                    return;
                auto part = makeOwned<ExceptionEntry>();
                std::string joined;
                for (size_t i = from; i < to; ++i)
                    joined += pieces[i];
                part->orthographic = joined.c_str();
                part->languageCode = entry->languageCode;
                part->countryCode = entry->countryCode;
                part->metaKeys = entry->metaKeys;
                addPart(std::move(part));
            };
            // These pointers borrow from pieces, which must not change from here on.
            std::vector<const char *> words(pieces.size());
            for (size_t i = 0; i < pieces.size(); ++i)
                words[i] = pieces[i].c_str();
            size_t previous = 0;
            bool matchedAny = false;
            for (size_t i = 0; i < pieces.size();) {
                int matched = 0;
                std::string matchedText;
                ExceptionEntry *found = lookup(words.data() + i, entry->category, nullptr,
                                               static_cast<int>(pieces.size() - i), nullptr, 0,
                                               &matched, &matchedText, 0);
                // The piece is left where it is, behind previous, and so falls into the next plain
                // part.
                if (!found || matched <= 0) {
                    ++i;
                    continue;
                }
                // The unmatched stretch goes in first, so that the chain follows the order of the
                // text.
                plainPart(previous, i);
                auto part = makeOwned<ExceptionEntry>();
                part->orthographic = matchedText.c_str();
                part->phonemic = found->phonemic;
                part->category = found->category;
                part->lemma = found->lemma;
                part->metaKeys = found->metaKeys;
                part->audio = found->audio;
                addPart(std::move(part));
                matchedAny = true;
                // lookup may take several pieces at once, blanks between words included, and the
                // search goes on behind the last of them.
                i += static_cast<size_t>(matched);
                previous = i;
            }
            // An alias without any match keeps its next as it was and stands as plain replacement
            // text.
            if (!matchedAny)
                continue;
            plainPart(previous, pieces.size());
            entry->next = std::move(parts);
        }
    });
    flags &= static_cast<uint8_t>(~EXCEPT_MODE_PHONEMIC_ONLY);
}

} // namespace tessivane
