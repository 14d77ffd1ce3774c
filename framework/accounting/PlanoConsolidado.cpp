/*
 * Answers balance-nature questions from a per-chart cache stamped with a shared version number. A
 * lookup compares the stamp with the current version and queries the database again when they
 * differ; LimparCfg announces a change so that older stamps stop matching. The remaining functions
 * keep no state: one queries the companies of a group on a date, the other tests a flag on the
 * current row.
 */
#include "framework/accounting/PlanoConsolidado.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/VersoesEmpresa.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

namespace fw {
namespace {

// One counter for all the charts, kept under the table's name: a header saved anywhere is read again.
constexpr std::string_view kTabelaPlanoConsolidado = "PLANOGRUPOEMPRESACFG";
constexpr int kTodosPlanosConsolidado = 0;
constexpr int kPrimeiroGrupoPlanoConsolidado = 3;
constexpr int kUltimoGrupoPlanoConsolidado = 9;

} // namespace

TnPlanoConsolidado::TnPlanoConsolidado(Sessao& sessao) : con_(sessao.GetConexao()) {}

std::optional<int> TnPlanoConsolidado::NaturezaGrupo(int planoGrupoEmp, int grupo) {
    if (grupo < kPrimeiroGrupoPlanoConsolidado || grupo > kUltimoGrupoPlanoConsolidado) return std::nullopt;
    // Taken before the query: if a save is announced while the row is being read, the entry
    // carries the older version and is read again next time.
    const auto versao = versoes_empresa::Versao(kTabelaPlanoConsolidado, kTodosPlanosConsolidado);
    auto it = planos_.find(planoGrupoEmp);
    if (it == planos_.end() || it->second.versao != versao) {
        Naturezas lidas{.versao = versao, .grupos = {}};
        // The columns must stay in group order, since column i goes straight into grupos[i].
        auto rs = ExecutarSQLRO(con_,
                                "SELECT NATUREZAGRUPO3, NATUREZAGRUPO4, NATUREZAGRUPO5, NATUREZAGRUPO6, "
                                "NATUREZAGRUPO7, NATUREZAGRUPO8, NATUREZAGRUPO9 FROM PLANOGRUPOEMPRESACFG "
                                "WHERE CODIGOPLANOGRUPOEMP = :pPlano",
                                {Variant(planoGrupoEmp)});
        // A chart that is not found is cached too, with all natures empty, so it is not queried
        // again until the version changes.
        if (rs->RecordCount() > 0)
            for (std::size_t i = 0; i < lidas.grupos.size(); ++i)
                if (const auto& v = rs->Valor(0, i); !v.IsNull()) lidas.grupos[i] = v.AsInt();
        it = planos_.insert_or_assign(planoGrupoEmp, std::move(lidas)).first;
    }
    // Group 3 is at index 0 and group 9 at index 6; the range check at the top keeps the index
    // inside the array.
    return it->second.grupos[static_cast<std::size_t>(grupo - kPrimeiroGrupoPlanoConsolidado)];
}

int TnPlanoConsolidado::NaturezaClassificacao(int planoGrupoEmp, std::string_view classificacao) {
    constexpr int kDevedora = 1;
    constexpr int kCredora = -1;
    const int grupo = NumeroGrupo(classificacao);
    if (grupo == 2) return kCredora;
    // Group 1 gets no value from NaturezaGrupo and so falls to debit, as does a stored value other
    // than -1.
    return NaturezaGrupo(planoGrupoEmp, grupo).value_or(kDevedora) == kCredora ? kCredora : kDevedora;
}

void TnPlanoConsolidado::LimparCfg() {
    versoes_empresa::Alterada(kTabelaPlanoConsolidado, kTodosPlanosConsolidado);
    planos_.clear();
}

TnPlanoConsolidado& PlanoConsolidado(Sessao& sessao) {
    return sessao.Servico<TnPlanoConsolidado>();
}

TnPlanoConsolidado& PlanoConsolidado() {
    return PlanoConsolidado(SessaoAtual());
}

std::vector<int> GetListaEmpresaGrupoEmpresarial(Conexao& con, int grupo, Data data) {
    // Both ends of the membership period are inclusive, and DISTINCT keeps a company with
    // overlapping periods from appearing twice.
    auto rs = ExecutarSQLRO(con,
                            "SELECT DISTINCT CODIGOEMPRESA FROM RELACAOEMPCONSOLIDADASDET WHERE "
                            "CODIGORELACAOEMP = :pGrupo AND DATAINICIAL <= :pData AND (DATAFINAL IS NULL OR "
                            "DATAFINAL >= :pData) ORDER BY CODIGOEMPRESA",
                            {Variant(grupo), Variant(data)});
    std::vector<int> empresas;
    for (const auto& linha : rs->Linhas())
        empresas.push_back(linha[0].AsInt());
    return empresas;
}

bool RelacaoPlanoGrupoNaoEditavel(const TnClientDataSet& ds) {
    const auto& pode = ds.FieldByName("PodeAlterar");
    return !pode.IsNull() && pode.AsInteger() == 0;
}

} // namespace fw
