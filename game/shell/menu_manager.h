#pragma once
// The main menu screen: restores the player's settings each time the menu
// opens, grants the one-time first-launch prize, and drives the menu, the
// settings panel (sound, music, graphics quality, and two display switches:
// the hunt's frame rate and its water panel) and the quit confirmation.
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/scene_loading.h"

namespace game {

class MenuManager : public engine::Component, public LoadingScreen {
public:
    engine::Ref<engine::GameObject> menuPanel;
    engine::Ref<engine::GameObject> firstLaunchPrizePanel;
    int firstLaunchPrizeMoney = 1000;
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::GameObject> quitPanel;
    // loadingPanel, loadingBar: from LoadingScreen
    engine::Ref<engine::Image> soundBtnImg;
    std::string soundOn, soundOff; // the sound toggle's two pictures
    engine::Ref<engine::Image> musicBtnImg;
    std::string musicOn, musicOff;
    engine::Ref<engine::Image> lowQualityBtnImg, medQualityBtnImg, highQualityBtnImg;
    std::string selectedQualityImg, notSelectedQualityImg;
    // The display switches ("SHOW_FPS", "SHOW_WATER_PANEL"), marked with the
    // quality buttons' two pictures while on; the hunt reads them as it loads.
    engine::Ref<engine::Image> fpsBtnImg, waterPanelBtnImg;
    // What a returning player looks for first: the purse and the gun in hand
    // ("CURRENT_GUN_NUM", named from `gunNames`, entry i for gun i + 1).
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::Text> gunInHandText;
    std::vector<std::string> gunNames;

    void StartMainMenu();
    void FirstLaunchPrize();
    void OnPlayBtnClick();
    void OnSettingsBtnClick();
    void OnExternalLinkBtnClick(const std::string& url);
    void OnQuitBtnClick();
    void QuitAction(bool isQuit);
    void SoundAction();
    void MusicAction();
    void SetQuality(int index);
    void FpsAction();
    void WaterPanelAction();
    void BackButton();
    void OnButtonClickSound();
    engine::Task LoadScene(std::string sceneName);

    void awake() override { StartMainMenu(); } // "when the component is created"
    void update() override;

    static void describe(engine::TypeBuilder<MenuManager>& t);

private:
    void click();
    void markQuality(int level);
    void flipSwitch(const char* key, const engine::Ref<engine::Image>& button, const char* what);
    void markSwitch(const char* key, const engine::Ref<engine::Image>& button);
    void showPurseAndGun();
};

} // namespace game
