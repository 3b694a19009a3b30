// Which type buttons a type selector shows for its search text: a group whose name matches
// shows all its types, any other group only the types that match.

import { VARIABLE_TYPE_GROUPS } from "../../model/types";

export interface ShownTypeGroup {
  group: string;
  types: string[];
}

/** The groups with at least one shown type, in selector order; none for an empty text. */
export function filterTypeGroups(searchText: string): ShownTypeGroup[] {
  const query = searchText.toLowerCase();
  if (query === "") return [];
  return VARIABLE_TYPE_GROUPS.map(({ group, types }) => ({
    group,
    types: group.toLowerCase().includes(query) ? [...types] : types.filter((type) => type.includes(query)),
  })).filter(({ types }) => types.length > 0);
}
