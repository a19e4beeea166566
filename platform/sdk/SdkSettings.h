// SdkSettings: the names of the settings the platform stand-ins and their adapters read. Values
// live in content/settings.json (non-secret defaults) and the data folder's settings.json
// (deployment keys). Nothing here is a value; see docs/design-notes.md for each key.
#pragma once

#include <string>
#include <string_view>

namespace engine::sdk {

struct SdkSettings {
    // Ad mediation.
    static constexpr std::string_view kAdAppKey = "ads.app_key";  // secret: 8 lower-case hex digits
    static constexpr std::string_view kAdAvailable = "ads.available";
    static constexpr std::string_view kAdRewardedSeconds = "ads.rewarded_card_seconds";
    static constexpr std::string_view kAdRewardedText = "ads.rewarded_card_text";
    static constexpr std::string_view kAdInterstitialSeconds = "ads.interstitial_card_seconds";
    static constexpr std::string_view kAdInterstitialText = "ads.interstitial_card_text";
    static constexpr std::string_view kAdRewardName = "ads.reward_name";
    static constexpr std::string_view kAdRewardAmount = "ads.reward_amount";
    // The advertising-configuration service: its origin and the game's identifier there.
    static constexpr std::string_view kAdConfigHost = "adconfig.host";
    static constexpr std::string_view kAdConfigGameId = "adconfig.game_id";
    // Social network.
    static constexpr std::string_view kSocialAppId = "social.app_id";
    static constexpr std::string_view kSocialClientToken = "social.client_token";  // secret
    static constexpr std::string_view kSocialCookie = "social.cookie";
    static constexpr std::string_view kSocialLogging = "social.logging";
    static constexpr std::string_view kSocialStatus = "social.status";
    static constexpr std::string_view kSocialXfbml = "social.xfbml";
    static constexpr std::string_view kSocialFrictionless = "social.frictionless_requests";
    static constexpr std::string_view kSocialGraphBase = "social.graph_base";
    // The game's own web host (share links, profile registration).
    static constexpr std::string_view kWebGameHost = "web.game_host";
    // Game services: identifiers are "gameservices.<name>" (e.g. gameservices.leaderboard_globalboard_dt3d).
    static constexpr std::string_view kGameServicesPrefix = "gameservices.";
    static constexpr std::string_view kGameServicesSignInFrames = "gameservices.signin_frames";
    // The local player's name for sign-ins that succeed as a local player.
    static constexpr std::string_view kLocalPlayerName = "player.local_name";
    // Toast and clipboard.
    static constexpr std::string_view kToastShortSeconds = "toast.short_seconds";
    static constexpr std::string_view kToastLongSeconds = "toast.long_seconds";
    static constexpr std::string_view kClipboardLabel = "clipboard.label";

    // The identifier for a game-services name (leaderboard or achievement): the setting
    // "gameservices.<name>", or the name itself when the deployment sets none (the local store
    // then keys by the name).
    static std::string GameServicesId(std::string_view name);
};

}  // namespace engine::sdk
