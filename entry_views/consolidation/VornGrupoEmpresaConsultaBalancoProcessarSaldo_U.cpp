/*
 * Produces one balance-sheet dataset per key from the balances of each requested date.
 * ProcessarBalanco runs the dates one by one, and LerDataBalanco merges them into one row per key
 * and account. Once every date is in, PreencherBalanco drops the rows without balance, sorts the
 * others and fills a standard dataset. The balance test has to wait until then, because an account
 * at zero on one date may have a balance on the other.
 */
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoProcessarSaldo_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Progresso.h"

#include <algorithm>
#include <optional>

namespace vorn::consulta_balanco_grupo {
namespace {

struct ValoresBalanco {
    fw::Decimal Saldo;
    fw::Decimal EliminacaoD;
    fw::Decimal EliminacaoC;
    fw::Decimal SaldoAjustado;
};

// One account across the dates, with its texts taken from the first date on which it was accepted.
struct LinhaBalanco {
    std::int64_t CodigoConta = 0;
    std::string ClassifConta;
    std::string DescrConta;
    std::string TipoConta;
    // A date is absent when the account was not among its accepted rows, and its cells are then
    // left unset.
    std::map<fw::Data, ValoresBalanco> Datas;
};

// Company key -> account -> its row.
using LinhasBalanco = std::map<int, std::map<std::int64_t, LinhaBalanco>>;

bool AceitaBalanco(const TConsultaBalancoConfig& c, const std::string& classif, int tipo) {
    if (c.ImprimirSomenteSinteticas && tipo == 2) return false;
    // Only groups 1 and 2 belong on a balance sheet, so the include list can narrow them but not
    // add others.
    if (!NoGrupoClassificacao(classif, {"1", "2"})) return false;
    if (!c.IncluirGrupo.empty() && !NoGrupoClassificacao(classif, c.IncluirGrupo)) return false;
    return !NoGrupoClassificacao(classif, c.OmitirGrupo);
}

void LerDataBalanco(const TConsultaBalancoConfig& c, fw::Data data, TResultadoPlanoConsolidado& saldos,
                    LinhasBalanco& linhas) {
    const fw::Decimal zero;
    for (auto& [chave, origem] : saldos) {
        // Creates the key even if none of its rows is accepted, so that key still gets a dataset,
        // an empty one.
        auto& contas = linhas[chave];
        auto& s = *origem;
        const auto valor = [&](const char* campo) {
            const auto& f = s.FieldByName(campo);
            return f.IsNull() ? zero : f.AsDecimal();
        };
        for (s.First(); !s.Eof(); s.Next()) {
            const auto classif = s.FieldByName("ClassifConta").AsString();
            const int tipo = s.FieldByName("TipoConta").AsInteger();
            if (!AceitaBalanco(c, classif, tipo)) continue;
            const auto conta = s.FieldByName("CodigoConta").AsInt64();
            // Dates arrive in ascending order and an existing row is left as it is, so the
            // earliest date decides the classification and description.
            auto [it, nova] = contas.try_emplace(conta);
            // The description is indented by the length of the classification: "1.01" puts four
            // spaces before it.
            if (nova)
                it->second = {.CodigoConta = conta,
                              .ClassifConta = classif,
                              .DescrConta =
                                  std::string(classif.size(), ' ') + s.FieldByName("DescrConta").AsString(),
                              .TipoConta = tipo == 1 ? "S" : "A"};
            // Assigned, not summed: if an account came twice for one date, the last row would
            // stand.
            it->second.Datas[data] = {.Saldo = valor("SaldoAtual"),
                                      .EliminacaoD = valor("ValorEliminacaoDebito"),
                                      .EliminacaoC = valor("ValorEliminacaoCredito"),
                                      .SaldoAjustado = valor("SaldoAjustado")};
        }
        s.First();
    }
}

// A row stays with a balance on some date, or, with adjustments shown, an elimination on the group's
// balance date.
bool TemSaldoBalanco(const TConsultaBalancoConfig& c, int chave, const LinhaBalanco& l) {
    // One date is enough, and negative balances count too, as the test is for non-zero.
    return std::ranges::any_of(l.Datas, [&](const auto& par) {
        const auto& [data, v] = par;
        // at() throws for an unknown date, but the dates in the row come from this same list.
        const bool colunas = chave == 0 && c.DataSaldoList.at(data) == TTipoPeriodo::ttpPeriodoAtual;
        return !v.Saldo.IsZero() ||
               (c.ExibirLctoAjuste && colunas && (!v.EliminacaoD.IsZero() || !v.EliminacaoC.IsZero()));
    });
}

void PreencherBalanco(const std::map<std::int64_t, LinhaBalanco>& contas, bool comTodas,
                      const TConsultaBalancoConfig& c, int chave, fw::TnClientDataSet& ds) {
    // These point into contas, which must not change while ordem is in use.
    std::vector<const LinhaBalanco*> ordem;
    for (const auto& [conta, l] : contas)
        if (comTodas || TemSaldoBalanco(c, chave, l)) ordem.push_back(&l);
    // Text order, so "1.10" comes before "1.2"; equal classifications keep the account code order
    // of the map.
    std::ranges::stable_sort(ordem,
                             [](const auto* a, const auto* b) { return a->ClassifConta < b->ClassifConta; });
    std::vector<std::string> nomes;
    for (const auto& f : ds.Fields())
        nomes.push_back(f.Nome());
    ds.AcrescentarLinhas(ordem.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
        const auto& l = *ordem[i];
        // Positions 0 to 3 are the account fields in the order AdicionarCampos declares them;
        // value columns start at 4.
        v[0] = fw::Variant(l.TipoConta);
        v[1] = fw::Variant(l.ClassifConta);
        v[2] = fw::Variant(static_cast<long long>(l.CodigoConta));
        v[3] = fw::Variant(l.DescrConta);
        for (const auto& [data, valores] : l.Datas) {
            const auto sufixo = SufixoDataBalanco(data);
            const std::pair<std::string, const fw::Decimal*> colunas[] = {
                {"Saldo" + sufixo, &valores.Saldo},
                {"ValoresEliminacaoD" + sufixo, &valores.EliminacaoD},
                {"ValoresEliminacaoC" + sufixo, &valores.EliminacaoC},
                {"SaldoAjustado" + sufixo, &valores.SaldoAjustado}};
            // Only the columns the dataset has: the members' have no elimination columns.
            for (std::size_t k = 4; k < nomes.size(); ++k)
                for (const auto& [nome, valor] : colunas)
                    if (nomes[k] == nome) v[k] = fw::Variant(*valor);
        }
    });
    // MontarDuasColunas relies on this order when it reads the rows back.
    ds.SetIndexFieldNames("ClassifConta");
    ds.First();
}

} // namespace

TResultadoBalanco
TnGrupoEmpresaConsultaBalancoProcessarSaldo::ProcessarBalanco(const TConsultaBalancoConfig& c) {
    LinhasBalanco linhas;
    for (const auto& [data, tipo] : c.DataSaldoList) {
        if (c.Progresso) c.Progresso->Texto("Processando Saldo Balanço...");
        // Each date on an engine of its own, freed before the next one is made.
        auto motor = NovaFactoryConsultaBalanco()->SaldoPlanoConsolidado(c);
        // The amounts are copied into linhas, so nothing refers to the engine once it is freed at
        // the end of this pass.
        LerDataBalanco(c, data, motor->GerarSaldoData(data), linhas);
    }
    if (c.Progresso) c.Progresso->Texto("Validando Saldo Conta...");
    TResultadoBalanco resultado;
    for (const auto& [chave, contas] : linhas) {
        auto ds = NovaFactoryConsultaBalanco()->DataSetModPadrao(c)->CriarDataSet(chave);
        PreencherBalanco(contas, c.ImprimirContaSemSaldo, c, chave, *ds);
        resultado.emplace(chave, std::move(ds));
    }
    // Comes last because it rearranges the finished standard rows, already filtered and sorted.
    if (c.ModeloBalanco == 1)
        NovaFactoryConsultaBalanco()->ModeloDuasColunas(c)->MontarDuasColunas(resultado);
    return resultado;
}

} // namespace vorn::consulta_balanco_grupo
