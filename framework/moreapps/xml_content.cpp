/*
 * Renders a corner entry as one line of labelled text, with scale in the stream's default number
 * format.
 */
#include "framework/moreapps/xml_content.h"

#include <sstream>

namespace NorrikPlugin::MoreApps {

std::string XmlContent::ToString() const {
    std::ostringstream out;
    out << "priority = " << priority << " scale = " << scale << " align = " << align
        << " button = " << buttonDownloadLink << " click = " << buttonClickLink;
    return out.str();
}

}  // namespace NorrikPlugin::MoreApps
