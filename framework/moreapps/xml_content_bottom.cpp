/*
 * Joins a bottom entry's two links into one line of labelled text.
 */
#include "framework/moreapps/xml_content_bottom.h"

namespace NorrikPlugin::MoreApps {

std::string XmlContentBottom::ToString() const {
    return "button = " + buttonDownloadLink + " click = " + buttonClickLink;
}

}  // namespace NorrikPlugin::MoreApps
