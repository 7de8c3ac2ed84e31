// The online services' side of the start-up: they and the save record never see each other, so
// this is where they meet. The save record's hooks (the identity copy, the upload), the record the
// cloud merge reads and writes, the three online services of the list, and the social login's
// result (the account change that loads the cloud copy).
#pragma once

#include <string>

namespace online_services {

// Before the save record starts: what the record hands to the online services and asks of them.
void connectSaveRecord();
void disconnectSaveRecord();

// The three entries of the service list after the save record.
// `online` false: every request of the online services fails at once, nothing is sent.
void startRequestHandler(bool online);
void stopRequestHandler();
void startRequestUtil();
void stopRequestUtil();
// The cloud copy (loaded when an id is stored) and the switch document.
void startCloudData(bool online);
void stopCloudData();

// The host's social login: the player it delivered, then the login's result.
void onLoginUser(const std::string& id, const std::string& name, const std::string& pictureUrl);
void onLoginResult(bool success);

}  // namespace online_services
