/*
 * Turns separate statements, one per period and company key, into one table per key with a group
 * of columns for each period. Rows are gathered in memory first, because a line may appear in some
 * periods and not in others, and because a print rule needs all of a line's periods before it can
 * decide. Only then are the rows filtered, sorted and written to a new dataset. The period's index
 * ties the steps together: it is the position in each row's value lists and the suffix of the
 * column names.
 */
#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstCarregarPlano_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Progresso.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn::consulta_demonstracoes_grupo {
namespace {

using Valores = std::vector<std::optional<fw::Decimal>>;

// An empty value means the line did not come up in that period, which is not the same as zero:
// print rules pass over it and its column is left unset.
struct LinhaDemonstracao {
    int Origem = consolidado_dre::kOrigemLinha;
    std::int64_t CodigoConta = 0;
    std::string ClassifConta;
    std::string DescrConta;
    int Imprimir = 0;
    int TipoSaldo = 0;
    int CampoStyle = 0;
    // By period index.
    Valores Saldo;
    Valores EliminacaoD;
    Valores EliminacaoC;
    Valores SaldoAjustado;
};

// A key's rows in the order they first came, found by (origin, code).
struct DemonstracaoChave {
    // The positions kept in the map are valid only while rows are being appended. Filtering and
    // sorting move the rows, so the map must not be used after that.
    std::vector<LinhaDemonstracao> Linhas;
    std::map<std::pair<int, std::int64_t>, std::size_t> PorCodigo;
};

// Builds a row from the record the dataset stands on, with all period values empty. Its texts and
// settings come from the first period in which the line appears; later periods add values only.
LinhaDemonstracao NovaLinha(fw::TnClientDataSet& origem, std::size_t periodos) {
    const int tipo = origem.FieldByName("Origem").AsInteger();
    const auto classif = origem.FieldByName("ClassifConta").AsString();
    // Accounts sit deeper than the lines they belong to.
    const auto recuo = classif.size() + (tipo == consolidado_dre::kOrigemConta ? 5 : 0);
    const auto inteiro = [&](const char* campo) {
        const auto& f = origem.FieldByName(campo);
        return f.IsNull() ? 0 : f.AsInteger();
    };
    // The description is indented by the length of the classification: "1.02" gives 4 spaces to a
    // statement line and 9 to an account. The style is 1 only for a statement line whose
    // classification has no dot.
    return {.Origem = tipo,
            .CodigoConta = origem.FieldByName("CodigoConta").AsInt64(),
            .ClassifConta = classif,
            .DescrConta = std::string(recuo, ' ') + origem.FieldByName("DescrConta").AsString(),
            .Imprimir = inteiro("Imprimir"),
            .TipoSaldo = inteiro("TipoSaldo"),
            .CampoStyle = tipo == consolidado_dre::kOrigemLinha && classif.find('.') == std::string::npos,
            .Saldo = Valores(periodos),
            .EliminacaoD = Valores(periodos),
            .EliminacaoC = Valores(periodos),
            .SaldoAjustado = Valores(periodos)};
}

// Copies one period's records into the rows of a key, creating rows as new lines turn up. The
// index must be lower than the number of periods, since it is used on the value lists unchecked.
void PreencherPeriodo(const TConsultaDemonstConfig& c, fw::TnClientDataSet& origem, std::size_t indice,
                      std::size_t periodos, DemonstracaoChave& destino) {
    const fw::Decimal zero;
    const auto valor = [&](const char* campo) {
        const auto& f = origem.FieldByName(campo);
        return f.IsNull() ? zero : f.AsDecimal();
    };
    for (origem.First(); !origem.Eof(); origem.Next()) {
        if (c.Progresso) c.Progresso->Texto("Carregando plano da demonstração contábil...");
        const std::pair chave{origem.FieldByName("Origem").AsInteger(),
                              origem.FieldByName("CodigoConta").AsInt64()};
        // The size before the append is the new row's position. For a known line nothing is
        // inserted and the stored position is used.
        auto [it, nova] = destino.PorCodigo.try_emplace(chave, destino.Linhas.size());
        if (nova) destino.Linhas.push_back(NovaLinha(origem, periodos));
        auto& l = destino.Linhas[it->second];
        const auto& campoNatureza = origem.FieldByName("Natureza");
        const int natureza = campoNatureza.IsNull() ? 0 : campoNatureza.AsInteger();
        const auto saldo = valor("Saldo");
        // Values are assigned, not added, so if a line came twice in one period the last record
        // would stand. With nature 1, a balance of 100 and an adjusted balance of 80 are stored as
        // -100 and -80.
        l.Saldo[indice] = ComSinalDemonstracao(natureza, saldo, saldo);
        // The adjusted balance takes the sign the balance gives.
        l.SaldoAjustado[indice] = ComSinalDemonstracao(natureza, saldo, valor("SaldoAjustado"));
        l.EliminacaoD[indice] = valor("ValorEliminacaoDebito");
        l.EliminacaoC[indice] = valor("ValorEliminacaoCredito");
    }
    origem.First();
}

void AplicarRegras(const TConsultaDemonstConfig& c, DemonstracaoChave& d) {
    // Only the balances go through the print rule. Elimination values and adjusted balances of a
    // line that stays are kept as loaded.
    std::erase_if(d.Linhas, [&](LinhaDemonstracao& l) {
        if (c.Progresso) c.Progresso->Texto("Validando regras de impressão...");
        return !AplicarRegraImpressao(l.Imprimir, l.Saldo);
    });
}

void GravarDataSet(const TConsultaDemonstConfig& c, DemonstracaoChave& d, fw::TnClientDataSet& ds) {
    // The sort is stable, so lines equal in both classification and description keep the order in
    // which they first came.
    std::ranges::stable_sort(d.Linhas, [](const LinhaDemonstracao& a, const LinhaDemonstracao& b) {
        return std::tie(a.ClassifConta, a.DescrConta) < std::tie(b.ClassifConta, b.DescrConta);
    });
    // Finds a column's position by name, or -1 if the dataset lacks it. Positions are worked out
    // once here so that the names are not searched again for every row.
    const auto indiceDe = [&](const std::string& nome) {
        const auto* f = ds.FindField(nome);
        if (!f) return -1;
        int i = 0;
        for (const auto& campo : ds.Fields()) {
            if (&campo == f) return i;
            ++i;
        }
        return -1;
    };
    struct ColunasPeriodo {
        std::size_t indice;
        int saldo, eliminacaoD, eliminacaoC, ajustado;
    };
    std::vector<ColunasPeriodo> colunas;
    for (const auto& p : c.PeriodoSaldoList) {
        const auto i = std::to_string(p.IndexPeriodo);
        colunas.push_back({static_cast<std::size_t>(p.IndexPeriodo), indiceDe("SaldoPeriodo" + i),
                           indiceDe("ValoresEliminacaoD" + i), indiceDe("ValoresEliminacaoC" + i),
                           indiceDe("SaldoAjustado" + i)});
    }
    // The cast leaves no room for a missing column. These eight are created for every key, unlike
    // the elimination and adjusted ones.
    const auto pos = [&](const char* nome) { return static_cast<std::size_t>(indiceDe(nome)); };
    const auto origem = pos("Origem"), tipoConta = pos("TipoConta"), codigo = pos("CodigoConta"),
               classif = pos("ClassifConta"), descr = pos("DescrConta"), imprimir = pos("Imprimir"),
               tipoSaldo = pos("TipoSaldo"), estilo = pos("CampoStyle");
    ds.AcrescentarLinhas(d.Linhas.size(), [&](std::size_t n, std::vector<fw::Variant>& v) {
        const auto& l = d.Linhas[n];
        v[origem] = fw::Variant(l.Origem);
        v[tipoConta] = fw::Variant(std::string(l.CampoStyle == 1 ? "S" : "A"));
        v[codigo] = fw::Variant(static_cast<long long>(l.CodigoConta));
        v[classif] = fw::Variant(l.ClassifConta);
        v[descr] = fw::Variant(l.DescrConta);
        v[imprimir] = fw::Variant(l.Imprimir);
        v[tipoSaldo] = fw::Variant(l.TipoSaldo);
        v[estilo] = fw::Variant(l.CampoStyle);
        const auto gravar = [&](int coluna, const std::optional<fw::Decimal>& valor) {
            // Elimination and adjusted columns are absent from company datasets and may be absent
            // from the group's, so their values are dropped when there is no column to take them.
            if (coluna >= 0 && valor) v[static_cast<std::size_t>(coluna)] = fw::Variant(*valor);
        };
        for (const auto& p : colunas) {
            gravar(p.saldo, l.Saldo[p.indice]);
            gravar(p.eliminacaoD, l.EliminacaoD[p.indice]);
            gravar(p.eliminacaoC, l.EliminacaoC[p.indice]);
            gravar(p.ajustado, l.SaldoAjustado[p.indice]);
        }
    });
    ds.SetIndexFieldNames("ClassifConta;DescrConta");
    ds.First();
}

} // namespace

TResultadoDemonstracoes
TnGrupoEmpConsultaDemonstCarregarPlano::CarregarDemonstracao(const TConsultaDemonstConfig& config) {
    const auto c = config;
    const auto periodos = c.PeriodoSaldoList.size();
    std::map<int, DemonstracaoChave> chaves;
    for (const auto& p : c.PeriodoSaldoList) {
        // Each period on a statement process of its own, freed before the next one is made.
        auto saldo = NovaFactoryConsultaDemonst()->ProcessarSaldo();
        // The periods share the map of keys, so a company that first appears in the second period
        // still gets full rows, with the first period empty.
        for (auto& [chave, origem] : saldo->Config(c).GerarSaldoPeriodo(p))
            PreencherPeriodo(c, *origem, static_cast<std::size_t>(p.IndexPeriodo), periodos, chaves[chave]);
    }
    TResultadoDemonstracoes resultado;
    for (auto& [chave, d] : chaves) {
        // This waits until all periods are loaded, because one period that passes is enough to
        // keep a line.
        AplicarRegras(c, d);
        auto ds = NovaFactoryConsultaDemonst()->DataSetPlano(c)->CriarDataSet(chave);
        GravarDataSet(c, d, *ds);
        resultado.emplace(chave, std::move(ds));
    }
    return resultado;
}

} // namespace vorn::consulta_demonstracoes_grupo
