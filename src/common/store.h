// The progress store: 32-bit ints and floats under string keys, the saved
// game. Reads and writes are served from memory; every key changed in a frame
// is committed to SQLite (WAL) in one transaction at the end of that frame,
// and on close, so a crash loses at most the frame in progress. (The web
// build commits less often, see MarkFrequent: a change within a second, the
// clock within a few seconds, everything when the page is hidden.) The WAL is
// folded into the file as the game goes, so it stays within a few hundred KB.
//
//   ProgressStore* store = ProgressStore::Of(engine());   // from a component
//   int level = store->GetInt("CHARACTERLEVEL");          // absent: 0
//   store->SetFloat("BUYUME_X", 0.7f);
//
// ProgressStore::Of is the one way to the store: game code passes engine(),
// what the component holds; tests and tools pass the engine they made. There
// is no other helper around it.
//
// Contract: an absent key reads 0 or 0.0; a write replaces the value and its
// kind; reading a key as the other kind reads 0. Keys are stored verbatim
// (any bytes, bound as SQL parameters). A stored value that does not fit its
// kind (text, an integer beyond 32 bits, a float that is not finite) reads as
// absent, with one log line for the key; so does a non-finite SetFloat.
//
// The file: EngineConfig::storePath (the --store option); when that is empty,
// the environment variable WH_STORE_PATH; else $XDG_DATA_HOME/wildhood/progress.db
// (~/.local/share/wildhood/ without XDG_DATA_HOME). The path ":memory:" keeps
// the store in memory only (the test programs run that way). The file is
// opened at the first use, and examined without writing to it: one that is
// not a store of ours (or is damaged) is moved aside unchanged to
// <path>.bad-<time> with a log line and a fresh store starts; the player is
// told on screen (setAsideNotice()). A path that is not a regular file (a
// device, a FIFO) is never read, replaced or moved: the run plays from memory. One held by
// another running game is left alone: this run keeps its progress in memory
// only. On a disk that cannot take writes (full, read-only) the store stays
// where it is and the game plays on from memory; the changes stay pending and
// are saved by a later commit once the disk takes them. In both cases
// saveNotice() says so, and the engine shows it on screen and logs it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wh {

class Engine;

class ProgressStore {
  public:
    // An open store on `path` (see above for ":memory:").
    explicit ProgressStore(std::string path);
    ~ProgressStore();  // commits what is pending
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // The store of an engine; nullptr when it runs without one.
    static ProgressStore* Of(Engine& engine);
    // The default file path (XDG rules above), ignoring the config.
    static std::string DefaultPath();

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Deletes every key of the slot in play.
    void DeleteAll();

    // ---- save slots ------------------------------------------------------
    // The store holds kSlotCount runs side by side, each a full set of the
    // keys; the reads and writes above go to the slot in play. A store of the
    // first layout (one run) becomes slot 1 with every key kept. The slot in
    // play is saved too, so the next start goes on with it.
    static constexpr int kSlotCount = 3;
    int slot() const;  // 1 to kSlotCount
    // Puts slot 1..kSlotCount in play; false for any other number.
    bool SelectSlot(int slot);
    // True when the slot holds any key (a run was begun in it).
    bool SlotInUse(int slot) const;
    // A key of any slot, as GetInt and GetFloat read the slot in play.
    int GetSlotInt(int slot, std::string_view key) const;
    float GetSlotFloat(int slot, std::string_view key) const;
    // Deletes every key of the slot and commits at once (a backup of the
    // store keeps what it held). False when the number is no slot or the
    // disk did not take it.
    bool ClearSlot(int slot);

    // ---- backups ---------------------------------------------------------
    // Commits, then keeps a whole copy of the store beside it as the newest
    // backup (<path>.backup-1; the older ones move up, at most a few are
    // kept). The game keeps one at each start of a game scene. A store found
    // damaged or foreign at the start is moved aside and the newest sound
    // backup put in its place (setAsideNotice() says so). False, with the
    // reason, when progress is not saved to a file or the copy failed.
    bool KeepBackup(std::string* error = nullptr);
    // The file of backup n (1 newest); empty past the last one kept.
    std::string BackupPath(int n) const;

    // ---- export and import -------------------------------------------------
    // A slot as the text of a saved-game file (docs/saves.md): small JSON
    // with a format version and a checksum. False with the reason when the
    // slot holds no game.
    bool ExportSlot(int slot, std::string* text, std::string* error) const;
    // Reads a saved-game file's text into a slot, replacing its run in one
    // commit (a backup keeps the run it replaces). Everything is checked
    // first: a file that is not ours, newer, cut short, changed, or holding a
    // key of the wrong kind or out of range is refused with the reason in
    // `error`, and the store is not changed.
    bool ImportSlot(int slot, std::string_view text, std::string* error);

    // Commits the changed keys in one transaction (the end of every frame
    // calls it; while saving fails, once a second). Returns false, with a log
    // line the first time, if the file could not take them (they stay pending
    // for the next commit).
    bool Commit();
    int pendingCount() const;
    // How many times this run has written the store's files (commits that
    // wrote keys, backups): the browser build copies its files back to the
    // browser's storage whenever the count moved since its last copy.
    int writeCount() const;
    // Marks a key that is written nearly every frame (the time of day). Where
    // each commit costs (the web build, which copies it into the browser's
    // storage), changes to such keys may wait a few seconds before they are
    // committed, while a change to any other key is committed within a
    // second; the desktop commits every frame either way.
    void MarkFrequent(std::string_view key);
    // How many of the pending changes are to keys marked frequent.
    int frequentPendingCount() const;

    const std::string& path() const;
    // True while the file is open for writing: false in memory only
    // (":memory:", or the file was busy or unusable) and while the disk cannot
    // take writes.
    bool durable() const;
    // True when another running game holds the file.
    bool busy() const;
    // What the player should be told about saving: empty while progress is
    // being saved (or kept in memory by choice, ":memory:").
    std::string saveNotice() const;
    // What the player should be told when this run's store was set aside
    // (damaged, or not a store of ours): names the file it was moved to, and
    // says whether a backup took its place or a new game began. Empty
    // otherwise.
    std::string setAsideNotice() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace wh
