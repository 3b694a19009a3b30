// What the lateral panel remembers for the page's lifetime, shared by all four slates. Ids that
// are not in the active slate simply match no item.

export interface PanelState {
  searchText: string;
  expandedVariableId: string | null;
  selectedSubgraphId: string | null;
  expandedArgumentId: string | null;
  /** Numbers the next new variable ("var1", "var2", ...); shared by heaps and slates, never goes back. */
  variableCounter: number;
  /** Numbers the next new saved subgraph ("SubGraph1", ...). */
  subgraphCounter: number;
}

export function initialPanelState(): PanelState {
  return {
    searchText: "",
    expandedVariableId: null,
    selectedSubgraphId: null,
    expandedArgumentId: null,
    variableCounter: 1,
    subgraphCounter: 1,
  };
}

/**
 * The number for the next "var" + number name: the counter, moved past every such name already in
 * use. The counter starts at 1 on each page load, while the variables come back from storage.
 */
export function nextVariableNumber(counter: number, names: Iterable<string>): number {
  let next = counter;
  for (const name of names) {
    const match = /^var(\d+)$/.exec(name);
    if (match) next = Math.max(next, Number(match[1]) + 1);
  }
  return next;
}

/** Lower-cased substring match of the search text against any of the given texts. */
export function matchesSearch(searchText: string, ...texts: string[]): boolean {
  const query = searchText.toLowerCase();
  return query === "" || texts.some((text) => text.toLowerCase().includes(query));
}
