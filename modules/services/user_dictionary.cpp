// The lexicons the input loads through LEXICON items and brackets with LOOKUP items.
#include <algorithm>

#include "kernel/net/uri_fetcher.h"
#include "modules/services/except.h"

namespace tessivane {

void ExceptModule::loadUserLexicon(LexiconItem &item) {
    if (!item.uri) {
        razUserdics();
        return;
    }
    UriFetcher *fetcher = getUriFetcher();
    if (!fetcher)
        return;
    // The fetcher applies the host firewall and keeps user info out of its messages.
    UriFetch *fetch =
        fetcher->openDocumentUri(item.uri, item.fetchTimeout, item.maxage, item.maxstale);
    if (!fetch)
        return;
    struct Closer {
        UriFetcher *fetcher;
        UriFetch *fetch;
        ~Closer() { fetcher->closeUri(fetch); }
    } closer{fetcher, fetch};
    const char *local = fetcher->waitFetch(fetch);
    if (!local)
        return;
    Uri uri;
    if (uri.parseAbsolute(item.uri) != 0) {
        reportError("%s: URI value has incorrect IETF RFC3986 syntax : '%s'", getModuleId(),
                    redactUriText(item.uri.get()).c_str());
        return;
    }
    // The lexicon's name shows no password, in messages and traces alike.
    const char *recomposed = uri.toString();
    const std::string name = redactUriText(recomposed ? recomposed : item.uri.get());
    const std::string path = local;
    if (loadExceptionsFile(path.c_str(), name.c_str(), item.id, true) == 0) {
        item.used = 1;
        if (isVerbose())
            traceMessage(true, "%s: loaded user-specified exceptions file '%s' id:%d",
                         getModuleId(), name.c_str(), item.id);
    } else if (!item.used) {
        reportWarning("Unsupported user-specified exceptions file '%s'", name.c_str());
    }
}

void ExceptModule::handleLookup(LookupItem &item) {
    const int32_t count = static_cast<int32_t>(pending.size());
    if (item.id != -1) {
        ExceptFile *found = nullptr;
        for (const auto &file : loadedFiles) {
            if (file->getId() == item.id) {
                found = file.get();
                break;
            }
        }
        if (found)
            item.used = 1;
        else if (!item.used)
            reportWarning("lookup start marker cannot find lexicon with id '%d'", item.id);
        lookups.push_front({found, count, -1});
        return;
    }
    for (Lookup &lookup : lookups) {
        if (lookup.end == -1) {
            lookup.end = count;
            shiftLookups(0);
            processPending();
            return;
        }
    }
    reportWarning("lookup end marker cannot find corresponding start marker");
}

void ExceptModule::razUserdics() {
    if (isVerbose() && userFileCount != 0)
        traceMessage(true, "%s (razUserdics): unloading %d user-specified exceptions file%s",
                     getModuleId(), userFileCount, userFileCount >= 2 ? "s" : "");
    std::vector<const ExceptFile *> users;
    auto it = loadedFiles.begin();
    for (int32_t i = 0; i < userFileCount && it != loadedFiles.end(); ++i, ++it)
        users.push_back(it->get());
    // Every lookup a user lexicon or a lookup marker opened goes with them, whatever marker
    // closed the lookups of the voice's files: none may point at a lexicon deleted here.
    lookups.remove_if([&](const Lookup &lookup) {
        return !lookup.file || std::find(users.begin(), users.end(), lookup.file) != users.end();
    });
    loadedFiles.erase(loadedFiles.begin(), it);
    userFileCount = 0;
}

} // namespace tessivane
