#pragma once

// Test support: the settings sheet's two requests answered by the test. Each
// request is recorded with the handler that takes its answer, and nothing
// leaves the process.

#include "assistant/settings/AISettingsSheetState.h"

#include <memory>
#include <vector>

class FakeSheetService {
public:
    struct Listing {
        AIProviderClient::Target target;
        AIProviderClient::ModelsHandler done;
    };

    AISettingsSheetState::Service service()
    {
        return AISettingsSheetState::Service{
            [this](const AIProviderClient::Target& target, AIProviderClient::ModelsHandler done) {
                listings->push_back(Listing{target, std::move(done)});
                return AICall::pending();
            },
            [this](AIProviderClient::TextHandler done) {
                tests->push_back(std::move(done));
                return AICall::pending();
            },
        };
    }

    // Answers the listing `index` (the last by default).
    void answerListing(std::vector<AIModelInfo> models, int index = -1)
    {
        answerListing(AIOutcome<AIModelList>(AIModelList(std::move(models))), index);
    }
    void answerListing(AIProviderError error, int index = -1) { answerListing(AIOutcome<AIModelList>(error), index); }
    void answerListing(AIOutcome<AIModelList> outcome, int index = -1)
    {
        Listing& listing = listings->at(index < 0 ? listings->size() - 1 : size_t(index));
        listing.done(std::move(outcome));
    }
    void answerTest(AIOutcome<QString> outcome, int index = -1)
    {
        tests->at(index < 0 ? tests->size() - 1 : size_t(index))(std::move(outcome));
    }

    std::shared_ptr<std::vector<Listing>> listings = std::make_shared<std::vector<Listing>>();
    std::shared_ptr<std::vector<AIProviderClient::TextHandler>> tests =
        std::make_shared<std::vector<AIProviderClient::TextHandler>>();
};
