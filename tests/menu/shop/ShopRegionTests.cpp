// The shop of a player the region service places in the restricted region: no free item is
// built and neither the free section nor the packs show, whatever the server offers.

#include "tests/api/region/RegionAnswer.hpp"
#include "tests/menu/shop/ShopFixture.hpp"

namespace {

using namespace MenuTests;
namespace FS = Testing::FakeServer;

bool Shown(const Platform::Scene::NodeRef& node) { return node.Get() && node->ActiveSelf(); }

TEST_F(ShopMenu, TheRestrictedRegionSeesNeitherTheFreeItemsNorThePacks) {
    struct Case {
        bool paradise;
        size_t freeItems;
    };
    for (const Case c : {Case{true, 0}, Case{false, 3}}) {
        SCOPED_TRACE(c.paradise ? "restricted" : "elsewhere");
        auto region = std::make_shared<RegionTesting::RegionAnswer>();
        region->paradise = c.paradise;
        harness->Project().BindInstance<SarvoGateway::IRegionDetection>(region);
        if (!Active() || ActiveType() != static_cast<int>(SceneType::MainMenu)) {
            StartToTheMenu();
        } else {
            harness->Load(SceneType::MainMenu);
            ASSERT_TRUE(Drive([&] { return Controller().HasStarted(); }));
        }
        socket->SetReply(12, FS::Event::ApiReply::Data(
                                 R"([{"Id":10,"Sku":"coins_100","Amount":100,"Price":1000,)"
                                 R"("Active":true,"Name":"Pack 10"}])"));
        OpenShop();
        EXPECT_EQ(Shop().FreeShopItems().size(), c.freeItems);
        EXPECT_EQ(Shown(Shop()._freeShopItemsPanel), !c.paradise);
        EXPECT_EQ(Shown(Shop()._coinShopItemsPanel), !c.paradise);
        EXPECT_EQ(Shop()._freeShopItemsContainer->Children().empty(), c.paradise);
    }
}

} // namespace
