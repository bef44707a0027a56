/*
 * Turns "<tilt>" markup into a list of text and command events, from a whole string or from
 * pieces. feed and finish hand the unread bytes to scan, a small state machine over root, body and
 * what follows the root; what scan does not consume waits in pending for the next piece. Text goes
 * through run, which must be ended before a command event is added so that events keep document
 * order. parseCommand checks a command and its attributes against the markup tables. The line
 * counter moves along with the consumed bytes, so that a failure can name its line.
 */
#include "engine/markup/command_markup.h"

#include <algorithm>

#include "engine/markup/markup_values.h"

namespace tessivane {

namespace {

int countLines(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

// Cuts the quoted detail to 200 bytes, so a huge piece of input cannot flood the message. The call
// is qualified because this member hides the free function of the same name.
void CommandMarkupParser::fail(int line, const char *what, std::string_view detail) {
    tessivane::fail(reporter, ERR_CONFIG, "markup line %d: %s \"%.*s\"", line, what,
                    static_cast<int>(std::min<size_t>(detail.size(), 200)), detail.data());
}

void CommandMarkupParser::parseDocument(std::string_view document,
                                        std::vector<CommandEvent> &events) {
    // The events of earlier calls are kept: on a failure the list is cut back to this size before
    // the exception goes on.
    size_t before = events.size();
    try {
        begin();
        feed(document, events);
        finish(events);
    } catch (...) {
        events.resize(before);
        throw;
    }
}

void CommandMarkupParser::parseBody(std::string_view body, int firstLine,
                                    std::vector<CommandEvent> &events) {
    size_t before = events.size();
    try {
        beginBody(firstLine);
        feed(body, events);
        finish(events);
    } catch (...) {
        events.resize(before);
        throw;
    }
}

void CommandMarkupParser::begin(int firstLine) {
    // beginBody resets everything, state and closed included, so the two values for a whole
    // document have to be set after it.
    beginBody(firstLine);
    state = ROOT;
    closed = true;
}

void CommandMarkupParser::beginBody(int firstLine) {
    state = BODY;
    // A body alone has no closing tag, so "<" is ordinary text in it and finish does not ask for
    // "</tilt>".
    closed = false;
    pending.clear();
    line = textLine = firstLine;
    run = MarkupTextRun();
    commandScanned = 0;
    commandQuoted = false;
}

void CommandMarkupParser::feed(std::string_view piece, std::vector<CommandEvent> &events) {
    // With nothing held back, the piece is read where it is and only its unread end is kept.
    if (pending.empty()) {
        pending.assign(piece.substr(scan(piece, false, events)));
        return;
    }
    pending.append(piece);
    // scan counts from the front of pending, so what remains starts exactly at the construct that
    // was cut off.
    pending.erase(0, scan(pending, false, events));
}

void CommandMarkupParser::finish(std::vector<CommandEvent> &events) {
    pending.erase(0, scan(pending, true, events));
    // Still in ROOT means that no opening tag was completed, which is also how an empty document
    // ends.
    if (state == ROOT)
        fail(line, "document root is not", "tilt");
    if (state == BODY && closed)
        fail(line, "unclosed element", "tilt");
    endText(events);
}

void CommandMarkupParser::appendText(std::string_view text, std::vector<CommandEvent> &events) {
    // The line is taken only when a run starts, so the events of a long run all carry the line of
    // its first character.
    if (run.empty())
        textLine = line;
    run.append(text, [&](std::string_view part, bool continued) {
        CommandEvent event;
        event.text = part;
        event.line = textLine;
        event.continued = continued;
        events.push_back(std::move(event));
    });
}

void CommandMarkupParser::endText(std::vector<CommandEvent> &events) {
    run.end([&](std::string_view part, bool continued) {
        CommandEvent event;
        event.text = part;
        event.line = textLine;
        event.continued = continued;
        events.push_back(std::move(event));
    });
}

// Reads p, the bytes not yet consumed, and returns how many it consumed; without last, stops in
// front of a construct that may go on in the next piece (the root's opening tag, a command, a
// backslash, the start of "</tilt>").
size_t CommandMarkupParser::scan(std::string_view p, bool last, std::vector<CommandEvent> &events) {
    static constexpr std::string_view open = "<tilt";
    static constexpr std::string_view close = "</tilt>";
    size_t i = 0;
    while (i < p.size()) {
        if (state == ROOT) {
            // The tag name and the one character after it: "<til" waits for more, "<tilt>" passes
            // and "<tilts" fails. Nothing may stand before the root, not even white space.
            std::string_view head = p.substr(0, open.size() + 1);
            if (head.size() <= open.size() && !last && open.substr(0, head.size()) == head)
                break;
            if (head.substr(0, open.size()) != open ||
                (head.size() > open.size() && !isMarkupSpace(head.back()) && head.back() != '>' &&
                 head.back() != '/'))
                fail(line, "document root is not", "tilt");
            // Searching from 0 is right because the root is the first thing read, so i is still 0
            // here. The first ">" ends the tag.
            size_t end = p.find('>');
            if (end == std::string_view::npos) {
                if (last || p.size() > COMMAND_LIMIT)
                    fail(line + countLines(p), "unclosed element", "tilt");
                break;
            }
            // In "<tilt/>" the ">" is at 6 and p[5] is "/", so the root is empty; in "<tilt>" p[4]
            // is "t" and the body follows.
            state = p[end - 1] == '/' ? EMPTY_ROOT : BODY;
            line += countLines(p.substr(0, end + 1));
            i = end + 1;
            continue;
        }
        if (state == EMPTY_ROOT || state == AFTER_ROOT) {
            // Only white space may follow the root.
            for (; i < p.size() && isMarkupSpace(p[i]); i++)
                line += p[i] == '\n';
            if (i < p.size())
                fail(line,
                     state == EMPTY_ROOT ? "text after the empty root" : "text after the root",
                     "tilt");
            break;
        }
        char c = p[i];
        if (c != '\\' && (c != '<' || !closed)) {
            // Text runs to the next backslash (or "<" when "</tilt>" may close the body); its
            // lines are counted on the way.
            size_t j = i;
            int lines = 0;
            // The character at i is not a stop character, so j moves at least one step and the
            // outer loop makes progress.
            if (closed)
                for (; j < p.size() && p[j] != '\\' && p[j] != '<'; j++)
                    lines += p[j] == '\n';
            else
                for (; j < p.size() && p[j] != '\\'; j++)
                    lines += p[j] == '\n';
            // Must come before the line counter moves, because appendText may take the current
            // line as the start of a new run.
            appendText(p.substr(i, j - i), events);
            line += lines;
            i = j;
            continue;
        }
        if (c == '<') {
            // A beginning of "</tilt>" at the end of a piece is held back; any other "<", as in
            // "a<b", becomes text.
            std::string_view rest = p.substr(i, close.size());
            if (rest.size() < close.size() && !last && close.substr(0, rest.size()) == rest)
                break;
            if (rest == close) {
                endText(events);
                state = AFTER_ROOT;
                i += close.size();
                continue;
            }
            appendText("<", events);
            i++;
            continue;
        }
        if (i + 1 >= p.size()) {
            if (!last)
                break;
            fail(line, "unclosed command", "\\");
        }
        if (p[i + 1] == '\\') {
            appendText("\\", events);
            i += 2;
            continue;
        }
        // The command runs to the next backslash outside quotes.
        size_t j = i + 1 + commandScanned;
        // An unfinished command sits at the front of pending, so the search goes on where it
        // stopped. After "\na" the scan ended at 3 and stored 2; the next one starts at 0 + 1 + 2
        // = 3, with the quote state kept. Starting over with each piece would read a long command
        // again and again.
        bool quoted = commandQuoted;
        while (j < p.size() && (quoted || p[j] != '\\')) {
            quoted ^= p[j] == '"';
            j++;
        }
        if (j >= p.size()) {
            if (last)
                fail(line, "unclosed command", p.substr(i, std::min<size_t>(j - i, 40)));
            // Bounds what may be held back while the closing backslash has not arrived.
            if (j - i > COMMAND_LIMIT)
                fail(line, "command too long", p.substr(i, 40));
            commandScanned = j - i - 1;
            commandQuoted = quoted;
            break;
        }
        commandScanned = 0;
        commandQuoted = false;
        // Closes the text in front of the command, which would otherwise come out after it.
        endText(events);
        CommandEvent event;
        event.line = line;
        parseCommand(p.substr(i, j - i), line, event);
        events.push_back(std::move(event));
        // Counted after parsing, so a command that spans lines is reported at its first one.
        line += countLines(p.substr(i, j - i));
        i = j + 1;
    }
    return i;
}

// `inside` is the command with its leading backslash, without the closing one.
void CommandMarkupParser::parseCommand(std::string_view inside, int line, CommandEvent &event) {
    // Starts behind the leading backslash, which stays part of the name that is looked up.
    size_t nameEnd = 1;
    while (nameEnd < inside.size() && inside[nameEnd] != '=' && !isMarkupSpace(inside[nameEnd]))
        nameEnd++;
    std::string_view name = inside.substr(0, nameEnd);
    event.command = findMarkupCommand(name);
    if (!event.command)
        fail(line, "unknown command", name);
    const MarkupAttributeList *list = event.command->attributes;

    // Reads one value at k and leaves k behind it, past the closing quote if there is one. An
    // unquoted value may be empty, as in "\name= attr=x\".
    auto readValue = [&](size_t &k) -> std::string {
        if (k < inside.size() && inside[k] == '"') {
            size_t endQuote = inside.find('"', k + 1);
            if (endQuote == std::string_view::npos)
                fail(line, "unclosed quoted value in", name);
            std::string value(inside.substr(k + 1, endQuote - k - 1));
            k = endQuote + 1;
            return value;
        }
        size_t start = k;
        while (k < inside.size() && !isMarkupSpace(inside[k]))
            k++;
        return std::string(inside.substr(start, k - start));
    };
    // The value after the command's name and a named attribute both come through here, so giving
    // the first attribute in both ways fails as a duplicate.
    auto addAttribute = [&](const MarkupAttribute &attribute, std::string value) {
        for (const MarkupAttributeValue &a : event.attributes)
            if (a.name == attribute.localName)
                fail(line, "attribute given twice", attribute.localName);
        event.attributes.push_back({attribute.ns, attribute.localName, std::move(value)});
    };

    size_t k = nameEnd;
    if (k < inside.size() && inside[k] == '=') {
        if (!list)
            fail(line, "command takes no value", name);
        k++;
        addAttribute(list->attributes[0], readValue(k));
    }
    while (k < inside.size()) {
        if (isMarkupSpace(inside[k])) {
            k++;
            continue;
        }
        size_t start = k;
        while (k < inside.size() && inside[k] != '=' && !isMarkupSpace(inside[k]))
            k++;
        std::string_view attributeName = inside.substr(start, k - start);
        // The table holds local names, so "xml:lang" and "lang" find the same entry.
        if (attributeName.substr(0, 4) == "xml:")
            attributeName.remove_prefix(4);
        const MarkupAttribute *attribute = nullptr;
        for (int a = 0; list && a < list->count; a++)
            if (attributeName == list->attributes[a].localName)
                attribute = &list->attributes[a];
        if (!attribute)
            fail(line, "attribute not taken by the command", inside.substr(start, k - start));
        // The name stops at white space too, so "attr =value" fails: no space may stand before the
        // "=".
        if (k >= inside.size() || inside[k] != '=')
            fail(line, "attribute without value", attributeName);
        k++;
        addAttribute(*attribute, readValue(k));
    }
}

} // namespace tessivane
