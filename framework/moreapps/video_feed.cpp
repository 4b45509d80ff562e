/*
 * Turns the text of the video feed into a list of checked entries plus readable lines about what
 * was refused. Faults of the whole document (size, syntax, root element) return early with loaded
 * still false. Faults of a single link cost only that link, and reading goes on with the next one.
 */
#include "framework/moreapps/video_feed.h"

#include <pugixml.hpp>

#include "framework/moreapps/feed_values.h"
#include "framework/moreapps/link_rules.h"
#include "framework/moreapps/more_apps_feed.h"

namespace NorrikPlugin::MoreApps {

VideoFeed readVideoFeed(std::string_view text) {
    VideoFeed feed;
    // Tested before parsing, so an oversized text never costs the memory of a document tree.
    if (text.size() > kMaxFeedBytes) {
        feed.problems.push_back("the video feed is larger than " + std::to_string(kMaxFeedBytes) +
                                " bytes");
        return feed;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        feed.problems.push_back(std::string("the video feed is not well-formed XML (") +
                                parsed.description() + ")");
        return feed;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "LOAD") {
        feed.problems.push_back("the video feed's root element is not \"LOAD\"");
        return feed;
    }
    // Set before the links are read: a feed whose links are all refused still counts as loaded,
    // with an empty entry list.
    feed.loaded = true;
    std::size_t index = 0;
    for (const pugi::xml_node& link : root.children("Link")) {
        // The number counts from 0 over every Link element, refused ones included, so it gives the
        // position in the feed and not in `entries`.
        const std::string where = "Link " + std::to_string(index++);
        if (feed.entries.size() >= kMaxFeedEntries) {
            feed.problems.push_back(where + " left out: more than " +
                                    std::to_string(kMaxFeedEntries) + " videos");
            continue;
        }
        URL entry{link.attribute("AppName").value(), link.attribute("VideoLink").value(),
                  link.attribute("AppLink").value()};
        // The checks form one chain, so a link with several faults is reported for the first one
        // only.
        if (entry.AppName.size() > kMaxAppName) {
            feed.problems.push_back(where + " left out: \"AppName\" is longer than " +
                                    std::to_string(kMaxAppName) + " characters");
        } else if (!isWebLink(entry.Video)) {
            feed.problems.push_back(where + " left out: \"VideoLink\" " + clipped(entry.Video) +
                                    " is not an http or https link");
        } else if (!isWebLink(entry.AppLink)) {
            feed.problems.push_back(where + " left out: \"AppLink\" " + clipped(entry.AppLink) +
                                    " is not an http or https link");
        } else {
            feed.entries.push_back(std::move(entry));
        }
    }
    return feed;
}

}  // namespace NorrikPlugin::MoreApps
