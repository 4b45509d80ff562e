#pragma once
// What the web view's redirect callback (on the native plug-in's thread) hands to the game
// loop: the links it saw (to report), a caught store link, and close requests.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/moreapps/more_apps_thumb.h"
#include "framework/notice_relay.h"

namespace NorrikPlugin::MoreApps {

struct MoreAppsThumb::Relay {
    std::mutex mutex;                     // guards the fields below
    std::vector<std::string> redirects;   // "MoreApps_Redirect" reports waiting for the frame
    std::string targetUrl;                // store link waiting for the parental gate
    bool canShow = false;                 // a store link is waiting
    NoticeRelay closes;                   // the web view is to close
    std::vector<std::string> storeHosts;  // set before the first page loads; read-only after
    std::string bucketLabel;

    // The redirect rule ("back" closes; a store link is kept for the gate and closes; any
    // other link is followed). Any thread.
    std::optional<std::string> redirect(const std::string& link);
};

}  // namespace NorrikPlugin::MoreApps
