// The entry point of the libcurl web-request module, loaded at run time by the desktop's web
// requests (platform/curl_loader), so that starting the game loads none of libcurl's libraries.
#include "platform/curl_loader/curl_module.h"
#include "platform/curl/curl_web_requests.h"

extern "C" engine::WebRequests* tk_curl_make_web_requests(const platform_curl::CurlLimits& limits,
                                                          platform_curl::ImageDecoder decoder) {
    return new platform_curl::CurlWebRequests(limits, std::move(decoder));
}
