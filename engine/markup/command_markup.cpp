#include "engine/markup/command_markup.h"

#include <algorithm>

namespace tessivane {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int countLines(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

void CommandMarkupParser::fail(int line, const char *what, std::string_view detail) {
    tessivane::fail(reporter, ERR_CONFIG, "markup line %d: %s \"%.*s\"", line, what,
                    static_cast<int>(std::min<size_t>(detail.size(), 200)), detail.data());
}

void CommandMarkupParser::parseDocument(std::string_view document,
                                        std::vector<CommandEvent> &events) {
    static constexpr std::string_view open = "<tilt";
    static constexpr std::string_view close = "</tilt>";
    if (document.substr(0, open.size()) != open ||
        (document.size() > open.size() && !isSpace(document[open.size()]) &&
         document[open.size()] != '>' && document[open.size()] != '/'))
        fail(1, "document root is not", "tilt");
    size_t end = document.find('>');
    if (end == std::string_view::npos)
        fail(1 + countLines(document), "unclosed element", "tilt");
    if (document[end - 1] == '/') {
        // "<tilt/>": an empty document; only white space may follow.
        std::string_view rest = document.substr(end + 1);
        if (!std::all_of(rest.begin(), rest.end(), isSpace))
            fail(1 + countLines(document.substr(0, end)), "text after the empty root", "tilt");
        return;
    }
    std::string_view rest = document.substr(end + 1);
    size_t last = rest.size();
    while (last > 0 && isSpace(rest[last - 1]))
        last--;
    if (last < close.size() || rest.substr(last - close.size(), close.size()) != close)
        fail(1 + countLines(document), "unclosed element", "tilt");
    parseBody(rest.substr(0, last - close.size()), 1 + countLines(document.substr(0, end + 1)),
              events);
}

void CommandMarkupParser::parseBody(std::string_view body, int firstLine,
                                    std::vector<CommandEvent> &events) {
    size_t before = events.size();
    try {
        int line = firstLine;
        std::string text;
        int textLine = line;
        auto flushText = [&]() {
            if (!text.empty()) {
                CommandEvent event;
                event.text = std::move(text);
                event.line = textLine;
                events.push_back(std::move(event));
                text.clear();
            }
        };
        size_t i = 0;
        while (i < body.size()) {
            char c = body[i];
            if (c != '\\') {
                if (text.empty())
                    textLine = line;
                text += c;
                line += c == '\n';
                i++;
                continue;
            }
            if (i + 1 < body.size() && body[i + 1] == '\\') {
                if (text.empty())
                    textLine = line;
                text += '\\';
                i += 2;
                continue;
            }
            // The command runs to the next backslash outside quotes.
            size_t j = i + 1;
            bool quoted = false;
            while (j < body.size() && (quoted || body[j] != '\\')) {
                quoted ^= body[j] == '"';
                j++;
            }
            if (j >= body.size())
                fail(line, "unclosed command", body.substr(i, std::min<size_t>(j - i, 40)));
            flushText();
            CommandEvent event;
            event.line = line;
            parseCommand(body.substr(i, j - i), line, event);
            events.push_back(std::move(event));
            line += countLines(body.substr(i, j - i));
            i = j + 1;
        }
        flushText();
    } catch (...) {
        events.resize(before);
        throw;
    }
}

// `inside` is the command with its leading backslash, without the closing one.
void CommandMarkupParser::parseCommand(std::string_view inside, int line, CommandEvent &event) {
    size_t nameEnd = 1;
    while (nameEnd < inside.size() && inside[nameEnd] != '=' && !isSpace(inside[nameEnd]))
        nameEnd++;
    std::string_view name = inside.substr(0, nameEnd);
    event.command = findMarkupCommand(name);
    if (!event.command)
        fail(line, "unknown command", name);
    const MarkupAttributeList *list = event.command->attributes;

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
        while (k < inside.size() && !isSpace(inside[k]))
            k++;
        return std::string(inside.substr(start, k - start));
    };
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
        if (isSpace(inside[k])) {
            k++;
            continue;
        }
        size_t start = k;
        while (k < inside.size() && inside[k] != '=' && !isSpace(inside[k]))
            k++;
        std::string_view attributeName = inside.substr(start, k - start);
        if (attributeName.substr(0, 4) == "xml:")
            attributeName.remove_prefix(4);
        const MarkupAttribute *attribute = nullptr;
        for (int a = 0; list && a < list->count; a++)
            if (attributeName == list->attributes[a].localName)
                attribute = &list->attributes[a];
        if (!attribute)
            fail(line, "attribute not taken by the command", inside.substr(start, k - start));
        if (k >= inside.size() || inside[k] != '=')
            fail(line, "attribute without value", attributeName);
        k++;
        addAttribute(*attribute, readValue(k));
    }
}

} // namespace tessivane
