/*
 * Relabels phones by their neighbours and sends the items on in arrival order. Two slots, current
 * and previous, point at phones waiting in the queue. When a new phone arrives, the rules settle
 * current against previous, previous is sent, and the slots shift by one. Syllable and word marks
 * set flags on the slots, while a phrase mark or a flush settles and sends everything that waits.
 * The queue owns the items and the slots only borrow them, so a slot has to be cleared once its
 * item has left.
 */
#include "modules/en/en_ppp.h"

#include <cstring>
#include <new>

#include "kernel/items/items.h"
#include "kernel/text/language_tag.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/en/en_mrpa.h"

namespace tessivane {

namespace {

constexpr const char *PPP_SOURCE = "modules/english/en_ppp/en_ppp";
constexpr int CONSONANT_CLASSES = 0xE6;
constexpr size_t LONGEST_LABEL = 4;

bool isConsonant(int phone) {
    return (phoneClassBits(phone) & CONSONANT_CLASSES) != 0;
}

bool isOneOf(const char *label, std::initializer_list<const char *> labels) {
    for (const char *l : labels)
        if (strcmp(label, l) == 0)
            return true;
    return false;
}

} // namespace

EnPppModule::EnPppModule(const Reporter *owner) : ProcessingModule(owner) {}

EnPppModule::~EnPppModule() {
    purge();
}

void EnPppModule::init() {
    // The country is read just here and voiceChange does nothing, so the rules follow the language
    // the voice had at init.
    country = getVoiceLanguage().countryCode();
    purge();
}

void EnPppModule::send(std::unique_ptr<Item> item) {
    pushItem(std::move(item), 0);
}

void EnPppModule::sendWaiting() {
    while (!ring.empty()) {
        std::unique_ptr<Item> item = std::move(ring.front());
        ring.pop_front();
        send(std::move(item));
    }
}

void EnPppModule::processItem(Item *item) {
    if (!item)
        return;
    std::unique_ptr<Item> owned = removeItem(item, false);
    if (!owned)
        return;
    switch (owned->type) {
    case ITEM_PHO:
        // A new phone shows that the marks after the current one have all been seen, so its final
        // flags are complete and its rules can run. The previous phone goes out after the rules,
        // which may still change its label, and before advancePhone overwrites its slot.
        applyContextRules();
        emitPhone(previous);
        advancePhone(std::move(owned));
        return;
    case ITEM_SIL:
        if (static_cast<const SilItem &>(*owned).duration != 0) {
            ring.push_back(std::move(owned));
            return;
        }
        break;
    case ITEM_SGM: {
        const int16_t code = static_cast<const SgmItem &>(*owned).code;
        // A mark stands between two phones: it closes the current one at once, and nextFlags keeps
        // the opening flag until advancePhone gives it to the phone to come.
        if (code == SGM_SLB) {
            current.flags |= PPP_SYLLABLE_FINAL;
            nextFlags |= PPP_SYLLABLE_INITIAL;
        } else if (code == SGM_MOT) {
            current.flags |= PPP_WORD_FINAL;
            nextFlags |= PPP_WORD_INITIAL;
        } else if (code >= SGM_PHR) {
            // Phones beyond a phrase mark have no influence on those before it. Both slots are
            // sent, older first, then the rest of the queue and last the mark itself, which keeps
            // the order.
            applyContextRules();
            emitPhone(previous);
            emitPhone(current);
            sendWaiting();
            send(std::move(owned));
            return;
        }
        ring.push_back(std::move(owned));
        return;
    }
    default:
        break;
    }
    if (ring.empty())
        send(std::move(owned));
    else
        ring.push_back(std::move(owned));
}

void EnPppModule::advancePhone(std::unique_ptr<Item> item) {
    // The raw pointer is taken before the move and stays good, because the queue holds owning
    // pointers and the item itself does not move.
    PhoItem *pho = static_cast<PhoItem *>(item.get());
    ring.push_back(std::move(item));
    previous = std::move(current);
    current = Phone();
    current.item = pho;
    current.flags = nextFlags;
    nextFlags = 0;
}

// Sets the current phone's onset and first-syllable flags and its label, and may revise the label
// of the phone before. The tests read the items' incoming labels, which emitPhone has not yet
// replaced; the buffers collect the marks.
void EnPppModule::applyContextRules() {
    if (!current.item)
        return;
    Phone &x = current;
    const char *xLabel = x.item->label.isNull() ? "" : x.item->label.get();
    if (strlen(xLabel) > LONGEST_LABEL) {
        reportWarning("%s (line %d): cannot process long phoneme name '%s'", PPP_SOURCE, 237,
                      xLabel);
        x.unprocessed = true;
        return;
    }
    x.buffer = xLabel;
    x.unprocessed = false;
    Phone *p = previous.item ? &previous : nullptr;
    const char *pLabel = "";
    int pIndex = -1;
    if (p) {
        pLabel = p->item->label.isNull() ? "" : p->item->label.get();
        // Beside an overlong label the current phone keeps its plain label and gets neither flag.
        if (strlen(pLabel) > LONGEST_LABEL)
            return;
        pIndex = mrpaPhoneIndex(this, pLabel);
    }
    const int xIndex = mrpaPhoneIndex(this, xLabel);
    const bool xConsonant = isConsonant(xIndex);
    // Both flags spread from phone to phone until a boundary. In a word starting s, t, r, vowel,
    // the s is an onset by position, t and r inherit it, and the vowel ends it.
    const bool pOpen = p && !(p->flags & (PPP_WORD_FINAL | PPP_SYLLABLE_FINAL));
    if (xConsonant && ((x.flags & (PPP_WORD_INITIAL | PPP_SYLLABLE_INITIAL)) ||
                       (pOpen && (p->flags & PPP_ONSET))))
        x.flags |= PPP_ONSET;
    if ((x.flags & PPP_WORD_INITIAL) || (pOpen && (p->flags & PPP_FIRST_SYLLABLE)))
        x.flags |= PPP_FIRST_SYLLABLE;

    std::string xNew, pNew;
    bool xGiven = false, pGiven = false;
    const bool wordInitial = x.flags & PPP_WORD_INITIAL;
    if (country == 840) {
        // This return skips the rules below, so a consonant that is a whole word gets the leading
        // bar but no trailing one.
        if (wordInitial && xConsonant) {
            x.buffer = std::string("|") + xLabel;
            return;
        }
        if (p && isVowelPhone(pIndex) && strcmp(xLabel, "l") == 0)
            xNew = "ll", xGiven = true;
        if (!(x.flags & (PPP_WORD_INITIAL | PPP_SYLLABLE_INITIAL)) && p && isVowelPhone(pIndex) &&
            strcmp(xLabel, "r") == 0)
            xNew = "rr", xGiven = true;
        // Extends an earlier choice instead of replacing it: ll becomes ll|, a plain t becomes t|.
        if ((x.flags & PPP_WORD_FINAL) && xConsonant)
            xNew = (xGiven ? xNew : std::string(xLabel)) + "|", xGiven = true;
    } else if (p) {
        if (isVowelPhone(xIndex) && wordInitial && isStopPhone(pIndex))
            pNew = p->buffer + "$", pGiven = true;
        // Takes back an ll chosen while the l was current: the next syllable of the same word now
        // opens with a vowel or y.
        if ((strcmp(xLabel, "y") == 0 || isVowelPhone(xIndex)) && strcmp(pLabel, "l") == 0 &&
            (x.flags & PPP_SYLLABLE_INITIAL) && !wordInitial)
            pNew = "l", pGiven = true;
        if (wordInitial && isStopPhone(xIndex) && isVowelPhone(pIndex))
            xNew = std::string("$") + xLabel, xGiven = true;
        if ((p->flags & PPP_FIRST_SYLLABLE) && (p->flags & PPP_ONSET) && (x.flags & PPP_ONSET) &&
            (isStopPhone(pIndex) || strcmp(pLabel, "s") == 0) &&
            isOneOf(xLabel, {"k", "l", "m", "n", "p", "r", "t", "w", "y"})) {
            // The earlier buffer is extended, so the middle of a cluster is marked on both sides:
            // s, t, r end as s_, _t_ and _r.
            pNew = p->buffer + "_", pGiven = true;
            xNew = std::string("_") + xLabel, xGiven = true;
        }
        if (!(x.flags & PPP_ONSET) && strcmp(xLabel, "l") == 0 && isVowelPhone(pIndex))
            xNew = "ll", xGiven = true;
    }
    if (xGiven)
        x.buffer = xNew;
    if (pGiven)
        p->buffer = pNew;
}

// Sends the queue up to and including this phone, then clears the slot. The older slot must be
// emitted first, because the loop sends whatever stands in front of the phone it looks for.
void EnPppModule::emitPhone(Phone &phone) {
    if (!phone.item)
        return;
    while (!ring.empty() && ring.front().get() != phone.item) {
        std::unique_ptr<Item> item = std::move(ring.front());
        ring.pop_front();
        send(std::move(item));
    }
    if (ring.empty()) {
        phone = Phone();
        return;
    }
    if (!phone.unprocessed && !phone.buffer.empty()) {
        const char *voiceLabel = mapMrpaLabel(nullptr, phone.buffer.c_str());
        if (!voiceLabel) {
            reportWarning("%s (line %d): module should be given MRPA labels, not TORP labels",
                          PPP_SOURCE, 178);
            voiceLabel = phone.buffer.c_str();
        }
        PhoItem &pho = *phone.item;
        pho.label = voiceLabel;
        const PhonemeList &list = getPhonemeList();
        const Phoneme *known = list.getPhoneme(voiceLabel);
        // A label the voice's list does not hold still goes out, with -1 in the number fields and
        // 255 in the flags.
        pho.index = int16_t(known ? known->index : -1);
        pho.phonemeClass = known ? known->phonemeClass : -1;
        pho.subclass = known ? known->subclass : -1;
        pho.flags = uint8_t(known ? known->flags : 255);
    }
    std::unique_ptr<Item> item = std::move(ring.front());
    ring.pop_front();
    send(std::move(item));
    phone = Phone();
}

void EnPppModule::purge() {
    ring.clear();
    current = Phone();
    previous = Phone();
    nextFlags = 0;
}

void EnPppModule::flush() {
    applyContextRules();
    emitPhone(previous);
    emitPhone(current);
    sendWaiting();
}

ProcessingModule *EnPppModule::create(const Reporter *owner) {
    return new (std::nothrow) EnPppModule(owner);
}

ProcessingModule *createEnPppModule(const Reporter *owner) {
    return EnPppModule::create(owner);
}

} // namespace tessivane
