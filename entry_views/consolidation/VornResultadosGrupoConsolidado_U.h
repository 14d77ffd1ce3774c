#pragma once
// How a group consultation shows its results: the group's block first, "Saldo Consolidado", then one per
// member company in ascending code, "Empresa n - name", each published with its own id ("Cds" + code).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/dm/TnpqParamItem.h"
#include "framework/reports/DocumentoDemonstracao.h"

namespace fw {
class Sessao;
class TnClientDataSet;
class TnDMPowerParam;
} // namespace fw

namespace vorn {

// The requested date or period, or one shown beside it for comparison; elimination and adjustment columns
// exist only for the current one, and only in the group's dataset.
enum class TTipoPeriodo { ttpPeriodoAtual = 0, ttpPeriodoAnterior = 1 };

// Key 0 is the group.
using TResultadosGrupo = std::map<int, std::shared_ptr<fw::TnClientDataSet>>;

// The group consultations' panel items: a yes/no item with its hint, and a list of the group chart's
// classifications ("Incluir Grupo", "Omitir Grupo") picked from the chart's accounts.
fw::ItemParam ItemSimNaoGrupo(std::string alias, std::string caption, std::string hint = {},
                              bool requerido = true);
fw::ItemParam ItemClassificacoesGrupo(std::string alias, std::string caption);
// Binds the lookup of the process's "pIncluirGrupo" and "pOmitirGrupo" to the accounts of the chart of the
// business group in "pGrupoEmpresarial" (none while no group with a chart is chosen).
void LigarClassificacoesGrupo(fw::TnDMPowerParam& processo);
// An empty "pGrupoEmpresarial" takes the business group when there is only one.
void IniciarNoGrupoUnico(fw::TnDMPowerParam& processo);
// A period whose start is after its end is refused on its start item; an item left empty is checked
// elsewhere.
void ExigirPeriodoGrupo(fw::TnDMPowerParam& processo, const char* inicial, const char* final);

// "Saldo Consolidado" for key 0; "Empresa n - name" (its establishment 1's name, else the company's).
std::string CaptionResultadoGrupo(fw::Sessao& sessao, int chave);

// A document of a key with its heading: the group ("Grupo n - name") and the key's caption where a company's
// name and CNPJ would stand, the title, the period or base date and the issue date.
fw::reports::DocumentoDemonstracao DocumentoGrupo(fw::Sessao& sessao, int grupo, int chave,
                                                  std::string titulo, std::string periodo);

// Replaces what the process published with the keys' datasets, in ascending key.
void PublicarResultadosGrupo(fw::TnDMPowerParam& processo, const TResultadosGrupo& resultados);

// The classification prefixes of an include or omit item: ";"-separated, blanks and single quotes dropped.
std::vector<std::string> PrefixosClassificacao(const std::string& texto);
// Whether the classification is one of the prefixes or lies below one, level by level ("1.1" holds "1.1.02"
// but not "1.10"; "3" holds every 3.x account).
bool NoGrupoClassificacao(const std::string& classificacao, const std::vector<std::string>& prefixos);

} // namespace vorn
