#pragma once
// The small questions the wizard's ECD import asks the database and the processes of other subsystems:
// chart, movement, configuration, standard chart, opening-balance date, next account numbers, client and
// supplier ranges. Stateless; each runs on the connection given, inside whatever transaction is open.

#include "core/sped_ecd/VornImportacaoECDRecord_U.h"
#include "framework/base/Data.h"
#include "framework/base/Variant.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class Conexao;
class Sessao;
} // namespace fw

namespace vorn::ecd {

class TnImpECDFuncoes {
public:
    using Mascaras = std::array<std::string, 9>;

    // "" when the company has no configuration row or no standard chart.
    static std::string GetCodigoPadraoEmpresa(fw::Conexao& con, int empresa);
    // The day before the first day of the fiscal year's first month; none without a fiscal-year start.
    static std::optional<fw::Data> GetDataSaldoInicial(fw::Conexao& con, int empresa);
    static bool UtilizaCentroCusto(fw::Conexao& con, int empresa);
    static int GetCodigoGruPessoa(fw::Conexao& con, int empresa);
    // First and last client account, first and last supplier account; none when the group does not exist.
    static std::optional<std::array<double, 4>> GetConfigGruPessoa(fw::Conexao& con, int grupo);
    static double GetContaFinalCfgPlanoPadrao(fw::Conexao& con, int padrao);
    // The nine group masks, group 1 first; none without a configuration row.
    static std::optional<Mascaras> GetMascaraPlanoEspec(fw::Conexao& con, int empresa);
    // The nine group natures (1 when empty).
    static std::array<int, 9> GetNaturezaGrupos(fw::Conexao& con, int empresa);
    // The establishment's federal registration, digits only.
    static std::string GetInscrFederal(fw::Conexao& con, int empresa, int estab);

    static bool PossuiPlanoContas(fw::Conexao& con, int empresa);
    static bool PossuiConfiguracaoPlanoEspec(fw::Conexao& con, int empresa);
    static bool CodigoPadraoConfigurado(fw::Conexao& con, int empresa, int padrao);
    static bool TemLctoSaldoAnterior(fw::Conexao& con, int empresa, int estab, fw::Data data);
    // Entries, deleted entries or stored balances of the company, with or without a chart: deleting the
    // chart would take them along.
    static bool PossuiMovimentacao(fw::Conexao& con, int empresa);

    // The next free account number of the company.
    static double PegarProximaConta(fw::Conexao& con, int empresa);
    // One more than the largest account outside the client and supplier ranges of the company's group.
    static double ProximaContaSemGrupoPessoa(fw::Conexao& con, int empresa);

    // The suggested nickname of a description; "" when none (stored as null).
    static std::string GetApelidoConta(const std::string& descricao);
    // The classification of the child `numero` of `pai` under the masks of its group. Raises ENError when
    // the group has no mask or the classification starts with 0.
    static std::string FormatarClassificacao(const std::string& pai, const Mascaras& mascaras,
                                             int numero = 1);

    // The fields of a new account for the company chart's register (fw::ContasNovasPlanoEspec), the
    // company aside.
    static std::vector<std::pair<std::string, fw::Variant>>
    CamposPlanoEspec(const TRecDadosPlanoEspec& conta);

    // Brings the company's chart up to the standard chart (TVornDPAtualizarEmpresaPlano).
    static void AtualizarEmpresaPlano(fw::Sessao& sessao, int padrao, int empresa);
    // Deletes the company's chart and what depends on it (TVornDPAlterarPlanoEspec, type 2). Raises
    // ENError with the deletion's own messages when a chart or configuration row of the company remains.
    static void DeletarPlanoEspec(fw::Sessao& sessao, int empresa);
};

} // namespace vorn::ecd
