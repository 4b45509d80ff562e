/*
 * Turns the feed's XML into checked corner and bottom entries. The document is parsed first, and
 * only if that succeeds are the two lists read, independently of each other. Problems are
 * collected as text in the result instead of being thrown or logged, so the caller decides what to
 * report. The corner list can be abandoned as a whole, while a bad bottom entry costs only itself.
 */
#include "framework/moreapps/more_apps_feed.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>

#include "framework/moreapps/feed_values.h"
#include "framework/moreapps/link_rules.h"

namespace NorrikPlugin::MoreApps {
namespace {

constexpr std::array<std::string_view, 4> kCorners = {"topleft", "topright", "bottomleft",
                                                      "bottomright"};

bool parseDocument(std::string_view text, pugi::xml_document& doc, MoreAppsFeed& feed) {
    // Tested before parsing, so an oversized text costs no parsing work.
    if (text.size() > kMaxFeedBytes) {
        feed.problems.push_back("the feed is larger than " + std::to_string(kMaxFeedBytes) +
                                " bytes");
        return false;
    }
    // No entity or doctype processing beyond XML's own five entities.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        feed.problems.push_back(std::string("the feed is not well-formed XML (") +
                                parsed.description() + " at byte " + std::to_string(parsed.offset) +
                                ")");
        return false;
    }
    if (std::string_view(doc.document_element().name()) != "LOAD") {
        feed.problems.push_back("the feed's root element is not \"LOAD\"");
        return false;
    }
    return true;
}

void readCorner(const pugi::xml_node& root, MoreAppsFeed& feed) {
    std::size_t index = 0;
    for (const pugi::xml_node& img : root.children("Img")) {
        const std::string where = "Img " + std::to_string(index++);
        // Presence is checked before any value is read, because pugixml returns an empty string
        // for a missing attribute and the two cases would look alike below.
        const char* names[] = {"priority", "scale", "Align", "Imagelink", "ImageClicklink"};
        for (const char* name : names) {
            if (!img.attribute(name)) {
                feed.problems.push_back(where + " has no \"" + name +
                                        "\"; no corner thumbnail this run");
                // Drops the entries accepted so far as well; cornerOk stays false because the
                // return skips the end of the function.
                feed.corner.clear();
                return;
            }
        }
        // Parsed as 64 bits so that a merely large number reaches the range check: 3000000000
        // leaves out this entry, whereas "high" does not parse and stops the whole list.
        const auto priority = parseWholeInteger(img.attribute("priority").value());
        const auto scale = parseWholeNumber(img.attribute("scale").value());
        if (!priority || !scale) {
            feed.problems.push_back(where + ": \"" +
                                    (priority ? std::string("scale") : std::string("priority")) +
                                    "\" is not a number; no corner thumbnail this run");
            feed.corner.clear();
            return;
        }
        // Counts accepted entries, not elements seen. It comes after the stopping checks, so a
        // malformed "Img" beyond the limit still discards the list.
        if (feed.corner.size() >= kMaxFeedEntries) {
            feed.problems.push_back(where + " left out: more than " +
                                    std::to_string(kMaxFeedEntries) + " corner entries");
            continue;
        }
        XmlContent entry;
        entry.align = img.attribute("Align").value();
        entry.buttonDownloadLink = img.attribute("Imagelink").value();
        entry.buttonClickLink = img.attribute("ImageClicklink").value();
        // Stays empty for a good entry. The tests form one chain, so an entry with several faults
        // is reported for the first one only.
        std::string refused;
        if (*priority < 0 || *priority > kMaxPriority) {
            refused = "priority " + clipped(img.attribute("priority").value()) + " is outside 0.." +
                      std::to_string(kMaxPriority);
        } else if (!(*scale > 0.0 && *scale <= 1.0)) {
            // Example: a scale of 1 is accepted, while 0 and 1.5 are left out.
            refused = "scale " + clipped(img.attribute("scale").value()) + " is outside (0, 1]";
        } else if (std::find(kCorners.begin(), kCorners.end(), std::string_view(entry.align)) ==
                   kCorners.end()) {
            refused = "\"Align\" " + clipped(entry.align) + " is not a corner";
        } else if (!isWebLink(entry.buttonDownloadLink)) {
            refused = "\"Imagelink\" " + clipped(entry.buttonDownloadLink) +
                      " is not an http or https link";
        } else if (!isWebLink(entry.buttonClickLink)) {
            refused = "\"ImageClicklink\" " + clipped(entry.buttonClickLink) +
                      " is not an http or https link";
        }
        if (!refused.empty()) {
            feed.problems.push_back(where + " left out: " + refused);
            continue;
        }
        // The range check above limits the priority to 0..100, so narrowing from 64 bits loses
        // nothing.
        entry.priority = static_cast<std::int32_t>(*priority);
        entry.scale = static_cast<float>(*scale);
        feed.corner.push_back(std::move(entry));
    }
    // Reached also when the feed has no "Img" or each one was left out: an empty corner list is
    // valid and differs from an abandoned one.
    feed.cornerOk = true;
}

void readBottom(const pugi::xml_node& root, MoreAppsFeed& feed) {
    // Runs on across all "Icon" elements, so the number in a message is the position among all
    // "Bottom" elements, counted from 0.
    std::size_t index = 0;
    for (const pugi::xml_node& icon : root.children("Icon")) {
        for (const pugi::xml_node& bottom : icon.children("Bottom")) {
            const std::string where = "Bottom " + std::to_string(index++);
            if (feed.bottom.size() >= kMaxFeedEntries) {
                feed.problems.push_back(where + " left out: more than " +
                                        std::to_string(kMaxFeedEntries) + " bottom entries");
                continue;
            }
            XmlContentBottom entry;
            entry.buttonDownloadLink = bottom.attribute("Imagelink").value();
            // Kept apart from the entry so that the link is checked as the feed gave it, before
            // the suffix is added. The length limit therefore applies without the suffix, and the
            // stored link may be longer.
            const std::string click = bottom.attribute("ImageClicklink").value();
            if (!isWebLink(entry.buttonDownloadLink)) {
                feed.problems.push_back(where + " left out: \"Imagelink\" " +
                                        clipped(entry.buttonDownloadLink) +
                                        " is not an http or https link");
                continue;
            }
            if (!isWebLink(click)) {
                feed.problems.push_back(where + " left out: \"ImageClicklink\" " + clipped(click) +
                                        " is not an http or https link");
                continue;
            }
            entry.buttonClickLink = click + XmlContentBottom::kReferrerSuffix;
            feed.bottom.push_back(std::move(entry));
        }
    }
}

}  // namespace

MoreAppsFeed readMoreAppsFeed(std::string_view text) {
    MoreAppsFeed feed;
    pugi::xml_document doc;
    if (!parseDocument(text, doc, feed)) return feed;
    // Set before the lists are read: loaded speaks only of the document, and stays true when the
    // corner list is abandoned.
    feed.loaded = true;
    const pugi::xml_node root = doc.document_element();
    readCorner(root, feed);
    readBottom(root, feed);
    return feed;
}

}  // namespace NorrikPlugin::MoreApps
