// The time limit of every page test and hook, about three times the slowest
// on a loaded 2-core machine: one that waits forever fails by its own name and
// its file goes on. Node 20 reads --test-timeout only in the runner, where it
// limits a whole file's process.
export const LIMIT = { timeout: 150000 };
