// Links in a text label: a tap on a link's text opens its identifier as an address; a tap elsewhere on
// the label opens nothing. Taps go through the event system, as a user's would.
#include "core/link_in_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/files/recording_opener.h"

namespace {

// A canvas with one label holding two links. The opener records addresses instead of opening them.
// It and the metrics are declared before the scene, which keeps pointers to them, so they outlive
// it.
struct LinkScene {
    platform::RecordingOpener opener;
    engine::EstimatedTextMetrics metrics;
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    engine::TextLabel* label = nullptr;

    LinkScene() {
        scene.Platform().opener = &opener;
        // CentreOfLink lays the label out with these same metrics, so the points it computes match
        // the text that the scene tests for a hit.
        scene.Platform().textMetrics = &metrics;
        engine::EventSystem::Attach(scene);
        auto& canvas = scene.CreateRoot("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        auto& text = canvas.AddChild("Policy");
        auto& rect = text.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({1000, 400});
        label = &text.AddComponent<engine::TextLabel>();
        // The label must take part in hit testing, or a tap would pass through it.
        label->raycastTarget = true;
        label->SetText(R"(Read <link="https://example.org/privacy">the policy</link> or )"
                       R"(<link="https://example.org/help">the help</link>.)");
        text.AddComponent<LinkInText>();
        scene.Start();
    }
    // The centre of the laid-out text of a link.
    engine::Vec2 CentreOfLink(int link) const {
        // A piece's y is its top edge and y grows upwards, so half the height is subtracted: x
        // 100, y 50, width 40 and height 20 give (120, 40). The first piece that belongs to the
        // link is used.
        for (const auto& piece : label->Layout(metrics).pieces)
            if (piece.link == link) return {piece.x + piece.width / 2, piece.y - piece.height / 2};
        // FAIL cannot be used in a function that returns a value, so the failure is recorded and
        // an origin point returned.
        ADD_FAILURE() << "no piece for link " << link;
        return {};
    }
    // A tap is only queued at first; the frame that follows delivers it, so its effect can be
    // checked on return.
    void Tap(engine::Vec2 point) {
        scene.GetInput().QueueTap(point);
        scene.RunFrame();
    }
};

TEST(LinkInText, ATapOnALinkOpensItsIdentifier) {
    LinkScene s;
    // Links are numbered from 0 in text order. Tapping the second one first shows that each tap
    // picks its own link, since the addresses must come in tap order.
    s.Tap(s.CentreOfLink(1));
    s.Tap(s.CentreOfLink(0));
    EXPECT_EQ(s.opener.Addresses(),
              (std::vector<std::string>{"https://example.org/help", "https://example.org/privacy"}));
}

TEST(LinkInText, ATapBesideEveryLinkOpensNothing) {
    LinkScene s;
    const auto plainText = s.label->Layout(s.metrics).pieces.front();
    // A link number of -1 marks plain text. This confirms that the first piece is the words before
    // the first link.
    ASSERT_EQ(plainText.link, -1);
    // One unit in from the left edge and halfway down, the point lies on the label's text but on
    // neither link.
    s.Tap({plainText.x + 1, plainText.y - plainText.height / 2});
    EXPECT_TRUE(s.opener.Addresses().empty());
}

}  // namespace
