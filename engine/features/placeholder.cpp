namespace wendivalo::engine {}
