// MosaroGameManager: the game's global state and a few shared services:
// the current mode, the sound and music switches, the result of the game that
// just ended, the advert cadence, the saved records and the best-score setters.
// All state is static; the singleton object only exists to run initGame once.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "core/GameLayerHooks.h"
#include "core/SavedRecords.h"
#include "engine/base/Ref.h"

class MosaroMainMenuLayer;

// The live main menu. It behaves as a plain pointer for the menu
// (`pMainMenuLayer = this`, `== this`, `= nullptr`); assigned where the menu's
// type is complete, it also keeps the menu's IMainMenuHooks, which is all the
// manager needs of it.
class MainMenuPointer {
public:
    template <class U>
    MainMenuPointer& operator=(U* menu) {
        menu_ = menu;
        hooks_ = menu;
        return *this;
    }
    MainMenuPointer& operator=(std::nullptr_t) {
        menu_ = nullptr;
        hooks_ = nullptr;
        return *this;
    }
    // A stand-in menu that only answers IMainMenuHooks (tests); get() stays null.
    void setStandIn(IMainMenuHooks* hooks) {
        menu_ = nullptr;
        hooks_ = hooks;
    }
    MosaroMainMenuLayer* get() const { return menu_; }
    MosaroMainMenuLayer* operator->() const { return menu_; }
    IMainMenuHooks* hooks() const { return hooks_; }
    explicit operator bool() const { return menu_ != nullptr; }
    bool operator==(const void* p) const { return static_cast<const void*>(menu_) == p; }

private:
    MosaroMainMenuLayer* menu_ = nullptr;
    IMainMenuHooks* hooks_ = nullptr;
};

class MosaroGameManager : public vm::Ref {
public:
    static MosaroGameManager* getInstance();
    void initGame();

    // --- modes, switches, results, adverts (Game manager) ---
    static int eCurGameMode;  // 0 classic, 1 rotate, 2 none, 3 bomb, 4 hex
    static bool SoundOn;
    static bool MusicOn;
    static int TotalScore;
    static bool bNewRecord;
    static bool bBombLayer;
    static MainMenuPointer pMainMenuLayer;
    static bool bInEEA;
    static bool PreparedFullAd;
    static int PlayFullAdCount;
    static bool bReceiveInterstitialAds;

    static void playSoundEffect(std::string name);
    static void playMusic(const std::string& name, bool loop);

    static void setComboMaxScore(int score);
    static void setGameMaxScore(int score);
    static void setBombGameMaxScore(int score);
    static void setTimeGameMaxScore(int score);
    static void setHexGameMaxScore(int score);

    void prepareFullAd();
    void playFullAd();
    static void showGameOverLayer();
    static void showChangeConsentButton();

    // --- saved records ---
    static SPlayerData playerData;                         // "data"
    static SPlayerDataV2 playerDataV2;                     // "playerdatav2"
    static SMatrixData playerMatrixData;                   // "matrixdata"
    static SComboMatrixData playerComboMatrixData;         // "combomodematrixdata"
    static SRotateMatrixData playerRotateModeMatrixData;   // "rotatemodematrixdata"
    static SComboMatrixData playerTimeMatrixData;          // "timemodematrixdata"
    static SBombMatrixData playerBombMatrixData;           // "bombmatrixdata"
    static SMatrixData playerHexMatrixData;                // "hexmodematrixdata"

    static void loadData();
    static void saveData();
    // While a batch is open, saveData only notes that a save is due and
    // score reports wait; when the last batch closes the records are saved
    // once, then the reports go out. A decided game clears its record and
    // raises its best in one save this way.
    class SaveBatch {
    public:
        SaveBatch();
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;
    };
    // Runs `fn` after the save an open batch will make, or at once.
    static void afterSave(std::function<void()> fn);
    // Told of each record saveData writes, once the save is over, and
    // whether it reached the store file (the event log listens); null when
    // nobody does. Kept as a plain hook so the records need no event code.
    using RecordSavedHook = void (*)(const char* key, std::size_t bytes, bool stored);
    static RecordSavedHook onRecordSaved;
    static bool validComboModeMatrixData();
    static bool validRotateMatrixData();
    static bool validHexModeMatrixData();
    static bool validBombMatrixData();
    static void resetMatrixData();
    static void resetComboModeMatrixData();
    static void resetRotateMatrixData();
    static void resetHexModeMatrixData();
    static void resetBombMatrixData();
    // Back to the launch state: best scores 0, every board record empty
    // (tests and a fresh start use it).
    static void clearRecordsInMemory();

private:
    MosaroGameManager() = default;
};
