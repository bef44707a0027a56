/*
 * Turns option values into markup and places that markup in a text. normaliseProsody brings each
 * value to a canonical spelling; findRoot locates the root start tag without a full parse and
 * records offsets into the text; withProsody and addSsmlNamespace use those offsets to splice
 * their additions in. The offsets hold only for the exact string findRoot was given, so a changed
 * text must be scanned again. The functions share no mutable state.
 */
#include "say_text.h"

#include <cctype>
#include <cstring>

namespace tessivane::tools {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A value as a sign, a decimal number and a unit ("+10%", "150Hz", "-6dB", "1.2").
struct Measure {
    char sign = 0;
    std::string number;
    std::string unit; // lower case
};

// Splits without judging: "+10%" gives '+', "10" and "%", and whatever follows the number becomes
// the unit. So "1.2.3" parses as "1.2" with the unit ".3", and it is measureAccepted that refuses
// it. At least one digit is needed, so "+" or "." alone fails.
bool parseMeasure(const std::string &value, Measure &m) {
    size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        m.sign = value[i++];
    size_t start = i;
    bool digits = false, point = false;
    for (; i < value.size(); ++i) {
        if (isdigit(static_cast<unsigned char>(value[i])))
            digits = true;
        else if (value[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return false;
    m.number = value.substr(start, i - start);
    m.unit = foldCase(value.substr(i));
    return true;
}

// One row per prosody kind: the keywords end with a null pointer, which stops the search in
// normaliseProsody, and accepted is the list shown in its error message.
struct ProsodyForms {
    const char *name;
    const char *const *keywords;
    const char *accepted;
};

const char *const rateWords[] = {"x-slow", "slow", "medium", "fast", "x-fast", "default", nullptr};
const char *const pitchWords[] = {"x-low", "low", "medium", "high", "x-high", "default", nullptr};
const char *const volumeWords[] = {"silent", "x-soft", "soft",    "medium",
                                   "loud",   "x-loud", "default", nullptr};

// Indexed by the value of ProsodyKind, so the rows must stay in the order Rate, Pitch, Volume.
const ProsodyForms prosodyForms[] = {
    {"rate", rateWords, "x-slow, slow, medium, fast, x-fast, default, 80%, +10%, -10%, 1.2"},
    {"pitch", pitchWords,
     "x-low, low, medium, high, x-high, default, +10%, -10%, +2st, -20Hz, 150Hz"},
    {"volume", volumeWords,
     "silent, x-soft, soft, medium, loud, x-loud, default, +6dB, -6dB, 50%, 0 to 100, +10"},
};

// The unit as the markup writes it.
std::string unitForm(const std::string &unit) {
    if (unit == "hz")
        return "Hz";
    if (unit == "db")
        return "dB";
    return unit;
}

// Expects the unit in lower case, as parseMeasure leaves it. The sign decides as much as the unit:
// for a rate "1.2" passes and "+1.2" does not, and for a pitch "+2st" passes and "2st" does not.
bool measureAccepted(ProsodyKind kind, const Measure &m) {
    switch (kind) {
    case ProsodyKind::Rate:
        // A speed in percent, a change in percent, or a plain factor.
        return m.unit == "%" || (m.unit.empty() && !m.sign);
    case ProsodyKind::Pitch:
        // Changes in percent, semitones or hertz; a pitch in hertz.
        return (m.sign && (m.unit == "%" || m.unit == "st" || m.unit == "hz")) ||
               (!m.sign && m.unit == "hz");
    case ProsodyKind::Volume:
        return m.unit == "db" || m.unit == "%" || m.unit.empty();
    }
    return false;
}

// Values are written without escaping, so they must hold no quote or markup character. What
// normaliseProsody returns meets this: a keyword, or a sign, a number and a known unit.
std::string attributes(const ProsodyRequest &r) {
    std::string out;
    if (!r.rate.empty())
        out += " rate=\"" + r.rate + "\"";
    if (!r.pitch.empty())
        out += " pitch=\"" + r.pitch + "\"";
    if (!r.volume.empty())
        out += " volume=\"" + r.volume + "\"";
    return out;
}

// The same request as inline commands: a rate of "150%" becomes "\rate=150%\". A backslash inside
// a value would end the command early.
std::string commands(const ProsodyRequest &r) {
    std::string out;
    if (!r.rate.empty())
        out += "\\rate=" + r.rate + "\\";
    if (!r.pitch.empty())
        out += "\\pitch=" + r.pitch + "\\";
    if (!r.volume.empty())
        out += "\\volume=" + r.volume + "\\";
    return out;
}

// Skips one construct of the prolog at i; false when i starts none (or one that never ends).
bool skipPrologPart(const std::string &t, size_t &i) {
    // Moves i just past the end mark; without one, i stays where it was, and findRoot then finds
    // no known root name at that place.
    auto skipTo = [&](const char *end) {
        size_t at = t.find(end, i);
        if (at == std::string::npos)
            return false;
        i = at + strlen(end);
        return true;
    };
    if (t.compare(i, 4, "<!--") == 0)
        return skipTo("-->");
    if (t.compare(i, 2, "<?") == 0)
        return skipTo("?>");
    if (t.compare(i, 9, "<!DOCTYPE") == 0) {
        // Up to the '>' outside quotes and outside the internal subset.
        char quote = 0;
        // In "<!DOCTYPE speak [<!ENTITY a "]>">]>" the quoted "]>" is passed over, the '>' that
        // ends the entity is ignored at depth 1, and only the last '>', back at depth 0, ends the
        // declaration.
        int depth = 0;
        for (size_t j = i + 9; j < t.size(); ++j) {
            char c = t[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                i = j + 1;
                return true;
            }
        }
        return false;
    }
    return false;
}

} // namespace

std::string foldCase(const std::string &s) {
    std::string out = s;
    // Only A to Z change, whatever the locale, so the bytes of UTF-8 or Latin-1 letters pass
    // through untouched.
    for (auto &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool normaliseProsody(ProsodyKind kind, const std::string &value, std::string &out,
                      std::string &error) {
    const ProsodyForms &forms = prosodyForms[static_cast<int>(kind)];
    std::string folded = foldCase(value);
    // Keywords are tried before measures and come out folded: "X-Fast" gives "x-fast".
    for (const char *const *word = forms.keywords; *word; ++word)
        if (folded == *word) {
            out = folded;
            return true;
        }
    Measure m;
    if (parseMeasure(value, m) && measureAccepted(kind, m)) {
        // Rebuilt from its parts so that the unit gets the markup's spelling: "+6DB" is parsed
        // with the unit "db" and comes out as "+6dB". On failure out is left as it was.
        out = (m.sign ? std::string(1, m.sign) : std::string()) + m.number + unitForm(m.unit);
        return true;
    }
    error = std::string("invalid ") + forms.name + " '" + value + "'; accepted: " + forms.accepted;
    return false;
}

RootTag findRoot(const std::string &text, TESSIVANE_PARSING parsing) {
    RootTag root;
    if (parsing == TESSIVANE_PARSING_PLAIN)
        return root;
    // A UTF-8 byte order mark is stepped over, since the '<' of the root would otherwise not be
    // the first character seen.
    size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Each skipped construct moves i forward, so the loop ends at the first thing that is not
    // prolog: the root tag, plain text or the end of the text.
    for (;;) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i >= text.size() || text[i] != '<' || !skipPrologPart(text, i))
            break;
    }
    if (i + 1 >= text.size() || text[i] != '<')
        return root;
    size_t nameStart = i + 1;
    size_t j = nameStart;
    while (j < text.size() && !isSpace(text[j]) && text[j] != '>' && text[j] != '/')
        ++j;
    std::string name = text.substr(nameStart, j - nameStart);
    // "s:speak" splits into the prefix "s:" and the local name "speak". A prefix is allowed for
    // SSML only, so "s:tilt" counts as plain text.
    size_t colon = name.find(':');
    std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    DocumentKind kind = local == "speak"  ? DocumentKind::Ssml
                        : local == "tilt" ? DocumentKind::Commands
                                          : DocumentKind::Plain;
    if (kind == DocumentKind::Plain ||
        (kind == DocumentKind::Commands && colon != std::string::npos))
        return root;
    if ((parsing == TESSIVANE_PARSING_SSML && kind != DocumentKind::Ssml) ||
        (parsing == TESSIVANE_PARSING_COMMANDS && kind != DocumentKind::Commands))
        return root;
    root.prefix = colon == std::string::npos ? "" : name.substr(0, colon + 1);
    root.nameEnd = j;
    // The attributes, up to the '>' outside quotes.
    char quote = 0;
    // Start of the attribute name being read, set after each blank outside quotes and cleared at
    // its '='. Quoted values are skipped whole, so a '>' or "version=" inside one has no effect.
    size_t attributeStart = std::string::npos;
    for (; j < text.size(); ++j) {
        char c = text[j];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            root.kind = kind;
            root.end = j + 1;
            root.empty = text[j - 1] == '/';
            return root;
        } else if (isSpace(c)) {
            attributeStart = j + 1;
        } else if (c == '=' && attributeStart != std::string::npos) {
            std::string attribute = text.substr(attributeStart, j - attributeStart);
            while (!attribute.empty() && isSpace(attribute.back()))
                attribute.pop_back();
            root.hasXmlns |= attribute == "xmlns";
            root.hasVersion |= attribute == "version";
            attributeStart = std::string::npos;
        }
    }
    // A fresh tag rather than root, whose prefix, nameEnd and flags may already be filled in.
    return RootTag();
}

std::string withProsody(const std::string &text, TESSIVANE_PARSING parsing,
                        const ProsodyRequest &request, TESSIVANE_PARSING &parsingOut) {
    parsingOut = parsing;
    RootTag root = findRoot(text, parsing);
    if (root.kind == DocumentKind::Ssml) {
        // A self-closing root has no content to wrap, so the text goes back unchanged.
        if (root.empty)
            return text;
        // The element closes before the root's end tag, the last one of the document.
        std::string closing = "</" + root.prefix + "speak";
        size_t at = text.rfind(closing);
        // Searches backwards for an end tag whose name stops there: "</speaker>" also starts with
        // "</speak" but is followed by 'e', so the search moves on to an earlier one. Matches
        // before root.end do not count.
        while (at != std::string::npos && at >= root.end) {
            char next = at + closing.size() < text.size() ? text[at + closing.size()] : 0;
            if (next == '>' || isSpace(next))
                break;
            at = at == 0 ? std::string::npos : text.rfind(closing, at - 1);
        }
        std::string out = text.substr(0, root.end);
        out += "<" + root.prefix + "prosody" + attributes(request) + ">";
        if (at == std::string::npos || at < root.end)
            return out + text.substr(root.end); // the engine reports the malformed document
        out += text.substr(root.end, at - root.end);
        out += "</" + root.prefix + "prosody>";
        out += text.substr(at);
        return out;
    }
    if (root.kind == DocumentKind::Commands)
        return root.empty ? text
                          : text.substr(0, root.end) + commands(request) + text.substr(root.end);
    // Plain text as the body of a command document: backslashes doubled, and a "</tilt>" of
    // the text kept from ending the document by a pause of no length after its '<'.
    std::string out = "<tilt>" + commands(request);
    out.reserve(out.size() + text.size() + 16);
    // For "</tilt>" only the '<' is replaced and the following passes copy "/tilt>", giving
    // "<\break=0\/tilt>". The doubling applies to the text alone; the commands put in front keep
    // their single backslashes.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            out += "\\\\";
        else if (text.compare(i, 7, "</tilt>") == 0)
            out += "<\\break=0\\";
        else
            out += text[i];
    }
    out += "</tilt>";
    parsingOut = TESSIVANE_PARSING_COMMANDS;
    return out;
}

bool addSsmlNamespace(std::string &text) {
    RootTag root = findRoot(text, TESSIVANE_PARSING_SSML);
    // A default namespace does not apply to a prefixed name, so a prefixed root is left alone.
    // After a change hasXmlns is found set, so a second call does nothing.
    if (root.kind != DocumentKind::Ssml || !root.prefix.empty() || root.hasXmlns)
        return false;
    std::string added = " xmlns=\"http://www.w3.org/2001/10/synthesis\"";
    if (!root.hasVersion)
        added += " version=\"1.0\"";
    // Inserted right after the element name, ahead of any existing attributes, hence the leading
    // blank in added.
    text.insert(root.nameEnd, added);
    return true;
}

} // namespace tessivane::tools
