#pragma once

struct AppConfig;
class UIApplication;
class UsernameService;

// What the friend picker takes from its host.
struct FriendPickerServices {
    const UsernameService &usernames; // the user's own name, for the invitation
    const AppConfig &config;          // the invitation's links
    UIApplication &application;       // the invitation's "Email"
};
