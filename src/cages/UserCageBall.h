#pragma once

#include <QString>
#include <memory>

#include "cages/ResultTextAlignment.h"
#include "platform/Color.h"

class AudioElement;

// One kind of ball of a cage: its label, colours, picture, result sound, where the label
// sits in the result view, and how many physical balls of this kind go into the drum.
class UserCageBall {
public:
    // `textColourName` is a six-digit hex text. A missing `resultSound` becomes the cage
    // app's default result sound.
    UserCageBall(const QString& text, const Color& colour, const QString& picturePath,
                 std::shared_ptr<AudioElement> resultSound,
                 ResultTextAlignment::Id textAlignmentForResult, int numCopies,
                 const QString& textColourName);

    bool HasPicture() const { return !picturePath.isEmpty(); }
    // The same values and the same sound object; the text colour goes through its hex text,
    // so its alpha comes out as 1.
    std::shared_ptr<UserCageBall> GetCopy() const;

    const QString& Text() const { return text; }
    void SetText(const QString& value) { text = value; }
    const Color& Colour() const { return colour; }
    void SetColour(const Color& value) { colour = value; }
    const Color& TextColour() const { return textColour; }
    void SetTextColour(const Color& value) { textColour = value; }
    const QString& PicturePath() const { return picturePath; }
    void SetPicturePath(const QString& value) { picturePath = value; }
    ResultTextAlignment::Id TextAlignmentForResult() const { return textAlignmentForResult; }
    void SetTextAlignmentForResult(ResultTextAlignment::Id value) {
        textAlignmentForResult = value;
    }
    int NumCopies() const { return numCopies; }
    void SetNumCopies(int value) { numCopies = value; }
    const std::shared_ptr<AudioElement>& ResultSound() const { return resultSound; }
    void SetResultSound(std::shared_ptr<AudioElement> value) { resultSound = std::move(value); }

    // The sound's id, or "" when the ball has none (only without an audio manager).
    QString ResultSoundId() const;

private:
    QString text;
    Color colour;
    Color textColour;
    QString picturePath;
    ResultTextAlignment::Id textAlignmentForResult;
    int numCopies;
    std::shared_ptr<AudioElement> resultSound;
};
