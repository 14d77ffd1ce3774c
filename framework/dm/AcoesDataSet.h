#pragma once
// The standard actions of a dataset (insert, edit, delete, post, cancel, refresh) and switching them on and
// off by name or by the ordinal the screens use (0 insert, 1 delete).

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

class TnActionList;
class TnClientDataSet;
class TnDMClientDataSet;

inline constexpr std::string_view kActDataSetInsert = "actDataSetInsert";
inline constexpr std::string_view kActDataSetEdit = "actDataSetEdit";
inline constexpr std::string_view kActDataSetDelete = "actDataSetDelete";
inline constexpr std::string_view kActDataSetPost = "actDataSetPost";
inline constexpr std::string_view kActDataSetCancel = "actDataSetCancel";
inline constexpr std::string_view kActDataSetRefresh = "actDataSetRefresh";

// Adds the actions bound to the dataset, which must outlive them. actDataSetRefresh is added only with
// `atualizar`, since a bare dataset cannot read itself again. A name already in the list raises ENError.
void CriarAcoesDataSet(TnActionList& lista, TnClientDataSet& ds, std::function<void()> atualizar = {});
// The same on a screen's dataset, refreshing through the screen.
void CriarAcoesDataSet(TnActionList& lista, TnDMClientDataSet& tela);

// An action by ordinal (0 insert, 1 delete) or by name.
using AcaoDataSet = std::variant<int, std::string>;
// Raises ENError on an unknown ordinal or a name not in the list, before changing anything.
void HabilitaDesabilitaActions(TnActionList& lista, const std::vector<AcaoDataSet>& acoes, bool habilitar);

} // namespace fw
