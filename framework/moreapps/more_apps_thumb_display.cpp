// The showing side of the cross-promotion service: the corner thumbnail with its rotation and
// click-through, the web view's redirects and close, the bottom strip.
#include <utility>

#include "engine/content/library.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/native_bridge.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/moreapps/bottom_strip_layout.h"
#include "framework/moreapps/cache_file_name.h"
#include "framework/moreapps/feed_values.h"
#include "framework/moreapps/fetch.h"
#include "framework/moreapps/link_rules.h"
#include "framework/moreapps/more_apps_relay.h"
#include "framework/moreapps/more_apps_thumb.h"
#include "framework/moreapps/rotation_table.h"
#include "framework/plugin_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/utilities.h"
#include "framework/webview/web_view_manager.h"

namespace NorrikPlugin::MoreApps {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCornerObject = "MoreApps";
constexpr const char* kStripObject = "Background";
constexpr const char* kStripPanelSprite = "panel_moreApps";

// The RectTransform is added before the object is handed back, so callers set anchors and sizes on
// it without a null check.
engine::GameObject& uiChild(engine::GameObject& parent, std::string name) {
    engine::GameObject& o = parent.engine().createObject(std::move(name));
    o.addComponent<engine::RectTransform>();
    o.setParent(&parent, false);
    return o;
}

// Turns screen pixels into the canvas's own units, which RectTransform sizes here are given in. A
// scale factor of 2 gives 0.5, so 100 pixels become 50 units. A zero or negative factor gives 1,
// which avoids a division by zero.
float canvasUnitsPerPixel(const engine::Canvas& canvas) {
    const float scale = canvas.scaleFactor();
    return scale > 0.f ? 1.f / scale : 1.f;
}

}  // namespace

// A canvas passed in replaces the remembered one. With nullptr the remembered canvas is kept while
// its reference still holds, and the scene is searched when it does not. The result is nullptr
// when no canvas is found or the object has no Canvas component.
engine::Canvas* MoreAppsThumb::selectCanvas(engine::Canvas* tempCanvas) {
    if (tempCanvas != nullptr) {
        canvas_ = tempCanvas->gameObject().ref();
    } else if (!canvas_) {
        if (engine::Canvas* found = owner_.FetchCanvas()) canvas_ = found->gameObject().ref();
    }
    // Canvases draw over everything in screen units already: nothing to switch.
    return canvas_ ? canvas_->getComponent<engine::Canvas>() : nullptr;
}

// The button object is kept and just switched off, so DisplayThumb can switch the same one on
// again.
void MoreAppsThumb::hideCorner() {
    if (moreAppButton_) moreAppButton_->setActive(false);
}

void MoreAppsThumb::DisplayMoreAppsThumb(engine::Canvas* tempCanvas, int sceneBuildIndex) {
    if (optedOut()) {
        hideCorner();
        return;
    }
    // The returned canvas is not needed here: the sequence tests canvas_ itself once its waits are
    // over.
    selectCanvas(tempCanvas);
    // Kept in a member because OpenWebView and WebViewClosed pass it back in to show the next
    // entry for the same scene.
    buildIndex_ = sceneBuildIndex;
    owner_.startSequence(DownloadAndDisplayThumb());
}

// The canvas and the scene index travel as arguments of the sequence, not through canvas_ and
// buildIndex_. A later call for another canvas or scene therefore doesn't change a strip that is
// still waiting.
void MoreAppsThumb::DisplayMoreAppsThumbBottom(engine::Canvas* tempCanvas) {
    if (optedOut()) return;
    engine::Canvas* canvas = selectCanvas(tempCanvas);
    if (canvas == nullptr) return;
    owner_.startSequence(DownloadAndDisplayThumbBottom(
        canvas->gameObject().ref(), owner_.engine().scenes().activeSceneBuildIndex()));
}

// Returns a pointer into xmlContents_, valid until that vector changes, so don't hold it across a
// co_await. It is nullptr when the rotation yields no entry.
const XmlContent* MoreAppsThumb::GetXmlContent() {
    engine::Settings& settings = owner_.engine().settings();
    const RotationChoice choice =
        chooseRotationEntry(xmlContents_, priorities_, settings.getInt(kIndexSetting, 0));
    // The stored index is written back just when it differs from 0, which spares a settings save
    // on each call that finds it at 0 already.
    if (choice.indexReset && settings.getInt(kIndexSetting, 0) != 0) {
        settings.setInt(kIndexSetting, 0);
        settings.save();
    }
    if (!choice.entry) return nullptr;
    return &xmlContents_[*choice.entry];
}

engine::Sequence MoreAppsThumb::DownloadAndDisplayThumb() {
    if (!readyToDisplay_) engine::Log::debug("MoreApps: readyToDisplay = False");
    while (!readyToDisplay_) co_await engine::NextFrame{};
    const XmlContent* entry = GetXmlContent();
    if (entry == nullptr) co_return;  // no feed or no corner entries: nothing to show
    // DownloadSprite takes the entry by value, so its sequence works on its own copy even if
    // xmlContents_ changes during the download.
    co_await DownloadSprite(*entry);

    engine::Engine& e = owner_.engine();
    // The waits above can span many frames, in which the canvas may go, the scene may change or a
    // parent may opt out. All three are therefore tested again before anything is built.
    if (!canvas_ || e.scenes().activeSceneBuildIndex() != buildIndex_ || optedOut()) co_return;
    // One button serves all later displays; a new one is made when the reference no longer holds,
    // for example after its object was destroyed.
    if (!moreAppButton_) {
        engine::GameObject& button = uiChild(*canvas_.get(), kCornerObject);
        button.addComponent<engine::Button>();
        button.addComponent<engine::RawImage>();
        moreAppButton_ = button.ref();
    }
    // WebViewClosed itself starts this sequence again through DisplayMoreAppsThumb. Without the
    // flag each pass would add another handler, and one close would then be handled several times.
    if (!subscribed_) {
        subscribed_ = true;
        owner_.webViewClosed.subscribe([this](bool status) { WebViewClosed(status); });
    }
    DisplayThumb();
}

void MoreAppsThumb::DisplayThumb() {
    const XmlContent* entry = GetXmlContent();
    engine::GameObject* button = moreAppButton_.get();
    engine::Canvas* canvas = canvas_ ? canvas_->getComponent<engine::Canvas>() : nullptr;
    if (entry == nullptr || button == nullptr || canvas == nullptr) return;
    button->setActive(true);
    // Copied into the member because the tap comes later: OpenWebView opens url_ when there is no
    // in-app web view.
    url_ = entry->buttonClickLink;

    // The page is loaded now and shown on a tap. The redirect callback holds only the relay.
    std::shared_ptr<Relay> relay = relay_;
    if (webViewAvailable())
        owner_.webView()->loadWebView(
            url_, [relay](const std::string& link) { return relay->redirect(link); },
            [](const std::string& link) { engine::Log::debug("MoreApps: link = " + link); });

    auto* click = button->getComponent<engine::Button>();
    auto* image = button->getComponent<engine::RawImage>();
    // The button is reused, so the listener of the previous display has to go first. Otherwise one
    // tap would run OpenWebView twice and move the rotation on by two entries.
    click->removeAllListeners();
    click->addListener([this] { OpenWebView(); });
    // OpenWebView disables the picture when it shows the page; this brings it back for the next
    // entry.
    image->setEnabled(true);
    if (buttonThumbSprite_ != nullptr) {
        image->texture = buttonThumbSprite_;
    } else {
        // No picture: nothing is shown and a tap does nothing.
        image->setEnabled(false);
        click->removeAllListeners();
    }

    auto* rect = button->getComponent<engine::RectTransform>();
    // Corners are x, y fractions of the canvas, with y = 1 at the top. The starting value is the
    // bottom right, so an empty or unknown align ends up there.
    engine::Vec2 corner{1.f, 0.f};
    if (entry->align == "topright") corner = {1.f, 1.f};
    if (entry->align == "bottomleft") corner = {0.f, 0.f};
    if (entry->align == "topleft") corner = {0.f, 1.f};
    // Anchor and pivot share one corner and the offset is zero, so the button touches that corner
    // of the canvas and grows inwards from it.
    rect->anchorMin = rect->anchorMax = rect->pivot = corner;
    rect->anchoredPosition = {0.f, 0.f};
    // The entry's scale is a fraction of the screen height, and the button is square. With scale
    // 0.2, a height of 1080 and a canvas scale factor of 2, the side is 216 pixels, or 108 units.
    const float side = entry->scale * static_cast<float>(owner_.engine().screenHeight()) *
                       canvasUnitsPerPixel(*canvas);
    rect->sizeDelta = {side, side};
}

std::optional<std::string> MoreAppsThumb::redirectURL(const std::string& link) {
    return relay_->redirect(link);
}

// Runs on the plug-in's thread, so the mutex covers what takeFrameNotices and WebViewClosed read
// on the game loop. Each link is queued before it is sorted, so followed links are reported as
// well as those that close the page.
std::optional<std::string> MoreAppsThumb::Relay::redirect(const std::string& link) {
    std::lock_guard lock(mutex);
    redirects.push_back(link);
    if (link.find("back") != std::string::npos) {
        closes.post();
        return std::nullopt;
    }
    if (isStoreLink(link, storeHosts)) {
        // Address and flag change under the same lock, so WebViewClosed reads a pair that belongs
        // together.
        targetUrl = withoutBucketLabel(link, bucketLabel);
        canShow = true;
        closes.post();
        return std::nullopt;
    }
    return link;
}

void MoreAppsThumb::OpenWebView() {
    owner_.analytics()->LogEvent("MoreApps_Clicked");
    if (moreAppsButtonClickedHandler.hasSubscribers()) moreAppsButtonClickedHandler.raise();
    engine::Settings& settings = owner_.engine().settings();
    // Advanced before anything is shown again, so that the next GetXmlContent starts from the
    // following index. It just counts up here; GetXmlContent sets it back to 0 when the rotation
    // asks for that.
    settings.setInt(kIndexSetting, settings.getInt(kIndexSetting, 0) + 1);
    settings.save();
    if (!webViewAvailable()) {
        // No in-app web view (a desktop): the page opens outside the app, behind the gate,
        // and the thumbnail stays.
        owner_.ui()->OpenThroughGate(url_);
        // Comes after the gate call because DisplayThumb overwrites url_ with the next entry's
        // link.
        DisplayMoreAppsThumb(nullptr, buildIndex_);  // the next entry of the rotation
        return;
    }
    // Just the picture is disabled and the object stays active. The picture returns with the next
    // DisplayThumb, normally started by WebViewClosed.
    if (engine::GameObject* button = moreAppButton_.get()) {
        if (auto* image = button->getComponent<engine::RawImage>()) image->setEnabled(false);
    }
    owner_.webView()->displayWebView();
}

bool MoreAppsThumb::webViewAvailable() const {
    return owner_.engine().platform().bridge->available();
}

std::uint64_t MoreAppsThumb::takeFrameNotices() {
    std::vector<std::string> redirects;
    {
        std::lock_guard lock(relay_->mutex);
        // Swapping empties the shared list at once, so the lock is not held while the analytics
        // calls run and the plug-in's thread is not kept waiting for them.
        redirects.swap(relay_->redirects);
    }
    for (const std::string& link : redirects) {
        owner_.analytics()->LogEvent("MoreApps_Redirect", {"url", link});
    }
    // Several closes may have gathered since the last frame. Two of them lead to one closeWebView
    // call here, but 2 is returned, so the caller can relay both.
    const std::uint64_t closes = relay_->closes.take();
    // The web view is closed here, on the game loop, rather than on the plug-in's thread.
    if (closes > 0 && webViewAvailable()) owner_.webView()->closeWebView();
    return closes;
}

void MoreAppsThumb::WebViewClosed(bool status) {
    std::string target;
    bool canShow = false;
    {
        // The flag is cleared while it is read, before the early return below, so one caught store
        // link opens the gate at most once and can't surface at a later close.
        std::lock_guard lock(relay_->mutex);
        target = relay_->targetUrl;
        canShow = relay_->canShow;
        relay_->canShow = false;
    }
    if (!status || owner_.engine().platform().device->reachability() ==
                       engine::NetworkReachability::NotReachable) {
        return;  // a caught store link is dropped too
    }
    // The next corner entry, on the screen that asked for the thumbnail last.
    DisplayMoreAppsThumb(nullptr, buildIndex_);
    if (canShow && !optedOut()) {
        UI::UIManager* ui = owner_.ui();
        WebView::WebViewManager* webView = owner_.webView();
        // A declined gate brings the promotion page back.
        const bool pageBack = webViewAvailable();
        // The callback holds the web view manager and a copied flag, not this object, because the
        // gate is answered later.
        ui->OpenThroughGate(target, [webView, pageBack] {
            if (pageBack) webView->displayWebView();
        });
    }
}

engine::Sequence MoreAppsThumb::DownloadAndDisplayThumbBottom(engine::ObjectRef canvasRef,
                                                              int sceneBuildIndex) {
    while (!readyToDisplay_) co_await engine::NextFrame{};
    co_await DownloadSpriteBottom();
    engine::Engine& e = owner_.engine();
    const fs::path folder = localMoreAppsPath_ / "Thumbs";
    // Checked after both waits, since the feed may have no bottom entries and the canvas, the
    // scene or the opt-out may have changed meanwhile.
    if (xmlContentBottoms_.empty() || !canvasRef || optedOut() ||
        e.scenes().activeSceneBuildIndex() != sceneBuildIndex) {
        co_return;
    }
    auto* canvas = canvasRef->getComponent<engine::Canvas>();
    if (canvas == nullptr) co_return;
    const float unit = canvasUnitsPerPixel(*canvas);
    const BottomStripLayout layout = bottomStripLayout(e.screenWidth());

    engine::GameObject& strip = uiChild(*canvasRef.get(), kStripObject);
    // The loop below waits for each picture, and the strip may be destroyed in between. After a
    // wait it is reached through this reference, which can be tested, and not through `strip`.
    const engine::ObjectRef stripRef = strip.ref();
    auto& panel = strip.addComponent<engine::Image>();
    panel.sprite = e.content() != nullptr ? e.content()->findSprite(kStripPanelSprite) : nullptr;
    panel.color = {1.f, 1.f, 1.f, 0.5f};
    auto* rect = strip.getComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.f};
    rect->anchoredPosition = {0.f, layout.offsetY * unit};
    rect->sizeDelta = {layout.width * unit, layout.height * unit};
    auto& row = strip.addComponent<engine::HorizontalLayoutGroup>();
    row.childAlignment = engine::UiAlignment::MiddleCenter;
    // Padding is whole units, so fractions are cut off: 15 pixels at 0.5 units per pixel become 7.
    auto units = [unit](int pixels) { return static_cast<int>(static_cast<float>(pixels) * unit); };
    row.padding = {units(layout.left), units(layout.right), units(layout.top),
                   units(layout.bottom)};
    row.spacing = static_cast<float>(layout.spacing) * unit;
    // Square icons as tall as the panel's inside, so that the pictures keep their shape.
    row.childControlWidth = row.childControlHeight = false;
    row.childForceExpandWidth = row.childForceExpandHeight = false;
    // A strip 100 pixels high with 10 pixels of padding above and below leaves 80 pixels, which is
    // 40 units at a scale factor of 2.
    const float side =
        static_cast<float>(static_cast<int>(layout.height) - layout.top - layout.bottom) * unit;
    strip.setActive(false);  // hidden while it is filled

    const std::vector<std::size_t> chosen =
        chooseBottomIcons(xmlContentBottoms_.size(), e.random());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (!stripRef) co_return;
        // A copy, because the feed's vector could change while the picture is being fetched.
        const XmlContentBottom entry = xmlContentBottoms_[chosen[i]];
        engine::GameObject& icon = uiChild(*stripRef.get(), "MoreAppsBottom_" + std::to_string(i));
        icon.getComponent<engine::RectTransform>()->sizeDelta = {side, side};
        const engine::ObjectRef iconRef = icon.ref();
        auto& button = icon.addComponent<engine::Button>();
        UI::UIManager* ui = owner_.ui();
        const std::string link = entry.buttonClickLink;
        // The link is captured by value: the button stays tappable after this sequence has ended.
        button.addListener([ui, link] { ui->OpenThroughGate(link); });
        const auto name = cacheFileName(entry.buttonDownloadLink);
        if (!name || !IsFilePresent(*name, folder)) continue;  // a button without a picture
        // The cached file is read through a file URL, so the web request's own image decoding can
        // be used for it.
        engine::WebRequest request = engine::WebRequest::get(Utilities::FileUrl(folder / *name));
        request.decodeImage = true;
        auto fetched = std::make_shared<Fetched>();
        co_await Fetch(e, std::move(request), fetched);
        if (!fetched->response.succeeded()) {
            engine::Log::warning("MoreApps: error = " + fetched->response.error);
            co_return;  // the strip stays hidden
        }
        if (!iconRef) co_return;
        auto texture = std::make_shared<engine::Texture>();
        texture->width = fetched->response.image.width;
        texture->height = fetched->response.image.height;
        texture->rgba = std::move(fetched->response.image.rgba);
        // An image that did not decode to a valid texture leaves a button without a picture; the
        // remaining icons are still filled.
        if (texture->valid())
            iconRef->addComponent<engine::RawImage>().texture = std::move(texture);
    }
    // Shown after the last icon is done, so the strip doesn't appear half filled.
    if (stripRef) stripRef->setActive(true);
}

}  // namespace NorrikPlugin::MoreApps
