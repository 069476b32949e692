#pragma once

// The language-model services the assistant can talk to, with the models
// offered for each and their built-in defaults.

#include "model/animation/EnumTraits.h"

#include <QString>

#include <vector>

enum class AIProviderKind { claude, openAI, custom };

template <>
struct EnumTraits<AIProviderKind> {
    static constexpr EnumCase<AIProviderKind> cases[] = {
        {AIProviderKind::claude, "claude", "Anthropic Claude"},
        {AIProviderKind::openAI, "openAI", "OpenAI"},
        {AIProviderKind::custom, "custom", "Custom (OpenAI-compatible)"},
    };
};

// A model a service offers: the identifier sent to it and the name shown.
struct AIModelInfo {
    QString id;
    QString displayName;

    // The model picker's text: the identifier alone when the name is the
    // same, else "<name> · <identifier>".
    QString pickerLabel() const;

    bool operator==(const AIModelInfo&) const = default;
};

// The models a service listed, as far as they are kept: the first
// `mostModels` it listed, and how many more it listed after them.
struct AIModelList {
    static constexpr qsizetype mostModels = 5000;

    AIModelList() = default;
    AIModelList(std::vector<AIModelInfo> models, qsizetype leftOut = 0) : models(std::move(models)), leftOut(leftOut)
    {
    }

    std::vector<AIModelInfo> models;
    qsizetype leftOut = 0;
};

namespace AIProvider {

// The model used when none is chosen.
QString defaultModel(AIProviderKind provider);
// The service's API root: the Claude and OpenAI services' public HTTPS
// roots, and for the custom provider a server on the user's own machine.
QString defaultBaseURL(AIProviderKind provider);
// The built-in list offered in the model picker, in order.
std::vector<AIModelInfo> suggestedModels(AIProviderKind provider);

} // namespace AIProvider
