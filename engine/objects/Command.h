#pragma once
// Undoable commands and the undo history.
#include <cstddef>
#include <iterator>
#include <list>
#include <string>
#include <utility>

namespace KAV {

class KICommandBase {
public:
    explicit KICommandBase(std::string name = std::string()) : name(std::move(name)) {}
    virtual ~KICommandBase() = default;
    KICommandBase(const KICommandBase&) = delete;
    KICommandBase& operator=(const KICommandBase&) = delete;

    // True when the command did something and stays in the history.
    virtual bool Execute() = 0;
    virtual void Undo() = 0;
    virtual bool IsUndoable() = 0;

    std::string name;
};

// Told when the history gains or loses a command.
class KICommandObserver {
public:
    virtual ~KICommandObserver() = default;
    virtual void OnCommandPushed(KICommandBase* command) = 0;
    virtual void OnCommandUndone(KICommandBase* command) = 0;
};

class KCCommandList {
public:
    KCCommandList() = default;
    ~KCCommandList();  // deletes every command
    KCCommandList(const KCCommandList&) = delete;
    KCCommandList& operator=(const KCCommandList&) = delete;

    // Executes the command; on success the history owns it (newest last), else it is
    // deleted and the result is false. Null gives false.
    bool Push(KICommandBase* command);
    // Undoes and deletes the newest undoable command; newer ones that are not undoable
    // stay. False when there is none.
    bool Undo();
    // Deletes every command.
    void Clear();

    std::size_t Size() const { return commands_.size(); }
    bool Empty() const { return commands_.empty(); }
    const std::list<KICommandBase*>& Commands() const { return commands_; }

    KICommandObserver* observer = nullptr;

private:
    std::list<KICommandBase*> commands_;  // oldest first
};

}  // namespace KAV
