/*
 * Turns balance rows into one row per account, establishment and cost centre, with the periods
 * side by side in columns. Executar creates the empty result, gets the generator's rows from the
 * individual balance service and passes them to Processar one period at a time, as a span of row
 * positions. Processar filters the span, then finds or appends the result row for each row kept
 * and writes that period's figures. Periods must be folded in date order, because the closing
 * balance is the last one written. The configuration has to be in FParam before Executar, since it
 * decides the columns, the filters and the number of runs.
 */
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoProcessarSaldo_U.h"

#include "entries/managerial_balances/VornConsultaBalanceteMovimentoMapDataSet_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <map>
#include <string_view>
#include <vector>

namespace vorn {

namespace {

// TipoConta as the generator delivers it. The result stores "S" for 1 and "A" for anything else.
constexpr int kSinteticaProcessarSaldo = 1;
constexpr int kAnaliticaProcessarSaldo = 2;

// A field the generator did not deliver is a null pointer in the map. It counts as zero here, just
// like a null value, so callers need no test of their own.
fw::Decimal ValorProcessarSaldo(const fw::TnField* f) {
    return f == nullptr || f->IsNull() ? fw::Decimal{} : f->AsDecimal();
}

// Null reads as 0, so a row without an establishment is handled as establishment 0, the one the
// filters treat apart.
int InteiroProcessarSaldo(const fw::TnField* f) {
    return f == nullptr || f->IsNull() ? 0 : f->AsInteger();
}

std::string TextoProcessarSaldo(const fw::TnField* f) {
    return f == nullptr || f->IsNull() ? std::string{} : f->AsString();
}

// The whole text must be a number: "12" gives 12, while "12a", " 12", an empty text and a number
// too large for int give 0.
int NumeroProcessarSaldo(std::string_view texto) {
    int n = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    return erro == std::errc{} && fim == texto.data() + texto.size() ? n : 0;
}

// A run over the whole period split by month gives the figures of one run per month only when a month's
// previous balance is the last month's current one: not in another currency (converted at other dates)
// nor with an origin filter (earlier months' filtered entries stay in a month's previous balance).
bool UmaExecucaoProcessarSaldo(const TnParametroConf& p) {
    // An empty code and one made of zeros only, such as "0" or "00", count as no other currency;
    // "01" does not. Cost centres are excluded because the managerial generator is not asked to
    // group by month.
    const auto moeda = fw::Trim(p.CodigoMoeda);
    return p.QuebrarMovPeriodo && !p.GerarCentroCusto && fw::Trim(p.FiltroLctoAtivo).empty() &&
           moeda.find_first_not_of('0') == std::string::npos;
}

// The current balance is left out on purpose of the test's result: with 100 before, 50 debited and
// 150 credited it is zero, yet the row has values and must stay.
bool TemValorProcessarSaldo(const TMapCdsSaldoPlano& m) {
    return !ValorProcessarSaldo(m.SaldoAnterior).IsZero() || !ValorProcessarSaldo(m.Debito).IsZero() ||
           !ValorProcessarSaldo(m.Credito).IsZero();
}

// The row filters, in the order they are applied.
struct FiltrosProcessarSaldo {
    // These are references to the configuration and to locals of Processar, so the filters must
    // not outlive that call.
    const TnParametroConf& param;
    const std::set<std::string>& classifComValor;
    const std::vector<std::string>& clientesFornecedores;

    // A zero analytic row is dropped. A zero synthetic row stays when an analytic account below it
    // has values, for example two accounts of 100 and -100 that cancel out in the total.
    bool ImprimirContaSemSaldo(const TMapCdsSaldoPlano& m) const {
        if (param.ImprimirContaSemSaldo || TemValorProcessarSaldo(m)) return true;
        if (InteiroProcessarSaldo(m.TipoConta) != kSinteticaProcessarSaldo) return false;
        return classifComValor.contains(TextoProcessarSaldo(m.ClassifConta));
    }

    // Drops the rows whose classification equals a listed client or supplier one. The whole text
    // is compared, so an account below a listed classification is not dropped here.
    bool DetalharClienteFornecedor(const TMapCdsSaldoPlano& m) const {
        if (param.DetalharClienteFornecedor) return true;
        const auto classif = TextoProcessarSaldo(m.ClassifConta);
        for (const auto& c : clientesFornecedores)
            if (fw::MesmoTexto(c, classif)) return false;
        return true;
    }

    // Chooses between the rows per establishment and those of establishment 0. With
    // RelacionarEstab 0 everything passes. With 1, an account with rows for establishments 0, 1
    // and 2 keeps 1 and 2 if analytic, and just 0 if synthetic.
    bool RelacionarFiliais(const TMapCdsSaldoPlano& m) const {
        const int relacionar = param.RelacionarEstab;
        const int tipo = InteiroProcessarSaldo(m.TipoConta);
        const int estab = InteiroProcessarSaldo(m.CodigoEstab);
        if (relacionar != 0 && tipo == kSinteticaProcessarSaldo && estab != 0) return false;
        if (relacionar == 1 && tipo == kAnaliticaProcessarSaldo && estab == 0) return false;
        // In mode 3 the analytic row of establishment 0 stays only when SintFilial is set and cost
        // centres are off. When accounts without balance are printed too, this rule does not apply
        // and the row passes.
        if (relacionar == 3 && !param.ImprimirContaSemSaldo && tipo == kAnaliticaProcessarSaldo && estab == 0)
            return !param.GerarCentroCusto && InteiroProcessarSaldo(m.SintFilial) != 0;
        return true;
    }

    bool Validar(const TMapCdsSaldoPlano& m) const {
        return ImprimirContaSemSaldo(m) && DetalharClienteFornecedor(m) && RelacionarFiliais(m);
    }
};

} // namespace

std::shared_ptr<TVornConsultaBalanceteMovimentoProcessarSaldo>
TVornConsultaBalanceteMovimentoProcessarSaldo::New() {
    return std::make_shared<TVornConsultaBalanceteMovimentoProcessarSaldo>();
}

IGerarSaldoBalancete&
TVornConsultaBalanceteMovimentoProcessarSaldo::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

IGerarSaldoBalancete&
TVornConsultaBalanceteMovimentoProcessarSaldo::AtualizaProgresso(TAtualizaProgresso callback) {
    // The callback may be empty; Processar tests it before each call.
    FAtualizaProgresso = std::move(callback);
    return *this;
}

// Joins the two columns of the company's configuration with the accounts listed per person. Blank
// values are skipped, since an empty entry would match the rows that have no classification.
// Duplicates may remain and do no harm, as the list is only searched.
std::vector<std::string>
TVornConsultaBalanceteMovimentoProcessarSaldo::RetornarContasClienteFornecedor(int empresa) {
    auto& con = fw::SessaoAtual().GetConexao();
    std::vector<std::string> lista;
    auto cfg =
        con.ExecuteQuery("select CLASSIFCLIENTE, CLASSIFFORNEC from CFGPLANOESPEC where CODIGOEMPRESA = "
                         ":pCodigoEmpresa",
                         {empresa});
    for (cfg->First(); !cfg->Eof(); cfg->Next())
        for (const char* coluna : {"CLASSIFCLIENTE", "CLASSIFFORNEC"})
            if (auto c = fw::Trim(fw::LimparNull(cfg->FieldByName(coluna)).AsString()); !c.empty())
                lista.push_back(std::move(c));
    auto pessoas = con.ExecuteQuery(
        "select CLASSIFCONTA from CFGPLANOESPECPESSOA where CODIGOEMPRESA = :pCodigoEmpresa", {empresa});
    for (pessoas->First(); !pessoas->Eof(); pessoas->Next())
        if (auto c = fw::Trim(fw::LimparNull(pessoas->FieldByName("CLASSIFCONTA")).AsString()); !c.empty())
            lista.push_back(std::move(c));
    return lista;
}

std::map<std::string, std::unique_ptr<fw::TnClientDataSet>>
TVornConsultaBalanceteMovimentoProcessarSaldo::Executar() {
    std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> resultado;
    // The map owns the dataset from here on, so an exception frees it. The reference stays good
    // when the map is returned, because the dataset is held by pointer.
    auto& r = *resultado.emplace("", Factory()->DataSetSaldo(FParam)->CriarDataSet()).first->second;
    r.DisableControls();
    // A result built here and read only: no change log to keep.
    r.LogChanges(false);
    // Takes the company from the service's key: "12|032024" gives 12. Without a bar the whole key
    // is read as the number.
    const auto empresaDaChave = [](const std::string& chave) {
        return NumeroProcessarSaldo(std::string_view(chave).substr(0, chave.find('|')));
    };
    try {
        // With a missing date or a start after the end no generator is run, and the caller gets a
        // result with its fields and no rows.
        const bool temPeriodo = !FParam.DataInicial.IsNull() && !FParam.DataFinal.IsNull() &&
                                FParam.DataInicial <= FParam.DataFinal;
        // One generator (and one chart load) for every month.
        auto plano = Factory()->GerarSaldoPlanoIndividual(FParam);
        if (temPeriodo && UmaExecucaoProcessarSaldo(FParam)) {
            for (const auto& [chave, g] : plano->Executar(FParam.DataInicial, FParam.DataFinal, true)) {
                // The rows come by month first: each month is one run of positions, found in one pass.
                std::map<fw::Data, FaixaProcessarSaldo> meses;
                // The reference follows the cursor, so it gives the date of whichever row the loop
                // is on.
                const auto& fData = g->FieldByName("DATASALDO");
                int posicao = 0;
                for (g->First(); !g->Eof(); g->Next(), ++posicao) {
                    // The row belongs to no month, but the loop header still counts its position,
                    // which keeps the later spans right.
                    if (fData.IsNull()) continue;
                    // The first row of a month opens its span and each later one moves the end.
                    // With January at positions 0 to 2 and February at 3 and 4, the spans are [0,
                    // 3) and [3, 5). This needs the generator's rows sorted by date first.
                    auto [it, novo] =
                        meses.try_emplace(fData.AsData(), FaixaProcessarSaldo{posicao, posicao + 1});
                    if (!novo) it->second.fim = posicao + 1;
                }
                // After the first turn d is the first day of a month: from 15/01 to 10/03 it takes
                // 15/01, 01/02 and 01/03, so a partial last month is still visited.
                for (auto d = FParam.DataInicial; d <= FParam.DataFinal; d = d.UltimoDiaMes().AddDias(1)) {
                    // The generator dates a month's rows on its first day, so the lookup uses that
                    // day too. A month without rows gets an empty span, for which Processar writes
                    // nothing.
                    const auto it = meses.find(d.PrimeiroDiaMes());
                    Processar(*g, empresaDaChave(chave), fmt::format("{:02}{:04}", d.Mes(), d.Ano()), r,
                              it == meses.end() ? FaixaProcessarSaldo{0, 0} : it->second);
                }
            }
        } else {
            // Without the split one turn covers the whole range. With it, 15/01 to 10/03 becomes
            // 15/01 to 31/01, all of February, and 01/03 to 10/03.
            for (auto d = FParam.DataInicial; temPeriodo && d <= FParam.DataFinal;) {
                auto e = FParam.DataFinal;
                if (FParam.QuebrarMovPeriodo) e = std::min(d.UltimoDiaMes(), FParam.DataFinal);
                // The dataset belongs to the generator, so its rows are folded before the next
                // turn runs the generator again.
                for (const auto& [chave, g] : plano->Executar(d, e, false)) {
                    const auto barra = chave.find('|');
                    const auto periodo =
                        barra == std::string::npos ? std::string{} : chave.substr(barra + 1, 6);
                    Processar(*g, empresaDaChave(chave), periodo, r,
                              FaixaProcessarSaldo{0, g->RecordCount()});
                }
                d = e.AddDias(1);
            }
        }
    } catch (...) {
        // Processar leaves the result on its search index with the controls disabled; both are put
        // right before the exception goes on.
        r.SetIndexFieldNames("ClassifConta;TipoConta;CodigoConta;CodigoEstab;CodigoCentroCusto");
        r.EnableControls();
        throw;
    }
    // The reading order is set after the last fold, because Processar needs the result sorted by
    // its search key.
    r.SetIndexFieldNames("ClassifConta;TipoConta;CodigoConta;CodigoEstab;CodigoCentroCusto");
    // In this mode the reading order is also stored in the rows, numbered from 1. Ordem is not
    // part of the index being walked, so posting it does not move a row during the loop.
    if (fw::EhHttpExe()) {
        int ordem = 0;
        auto& fOrdem = r.FieldByName("Ordem");
        for (r.First(); !r.Eof(); r.Next()) {
            r.Edit();
            fOrdem.SetValue(fw::Variant(++ordem));
            r.Post();
        }
        r.SetIndexFieldNames("Ordem");
    }
    r.EnableControls();
    r.First();
    return resultado;
}

// Folds one period into the result. A first walk over the span collects the classifications that
// have values, and a second one filters the rows and writes them. Nothing is added up: a row met
// again under the same key and period replaces the figures already there.
void TVornConsultaBalanceteMovimentoProcessarSaldo::Processar(fw::TnClientDataSet& g, int empresa,
                                                              const std::string& periodo,
                                                              fw::TnClientDataSet& r,
                                                              FaixaProcessarSaldo faixa) {
    const auto& m = fw::MapearFields<TMapCdsSaldoPlano>(g);
    // Releases the field map of g on every way out, exceptions included. The reference m must not
    // be used after that.
    struct LiberarMapa {
        fw::TnClientDataSet& ds;
        ~LiberarMapa() { fw::MapFree(ds); }
    } liberar{g};
    // Visits the rows of the span, in the dataset's order.
    const auto percorrer = [&g, faixa](const auto& visitar) {
        g.First();
        if (faixa.inicio > 0) g.MoveBy(faixa.inicio);
        for (int i = faixa.inicio; i < faixa.fim && !g.Eof(); ++i, g.Next())
            visitar();
    };

    // This needs a walk of its own, because a synthetic row can come before the analytic rows that
    // justify keeping it.
    std::set<std::string> classifComValor;
    if (!FParam.ImprimirContaSemSaldo) {
        percorrer([&] {
            if (InteiroProcessarSaldo(m.TipoConta) != kAnaliticaProcessarSaldo || !TemValorProcessarSaldo(m))
                return;
            // Climbs from the account to the top: an account at level 4 adds its levels 3, 2 and
            // 1, not itself. As each climb adds all levels above, finding one present means the
            // rest are too.
            for (auto c = fw::RetirarUltimoNivelClassificacao(TextoProcessarSaldo(m.ClassifConta));
                 !c.empty(); c = fw::RetirarUltimoNivelClassificacao(c))
                if (!classifComValor.insert(c).second) break; // its ancestors are there already
        });
    }

    // FindKey below passes its values in this field order, so the two must change together. The
    // index stays set between periods and is not built again for each.
    constexpr std::string_view kIndiceBusca = "CodigoConta;CodigoEstab;CodigoCentroCusto";
    if (r.IndexFieldNames() != kIndiceBusca) r.SetIndexFieldNames(kIndiceBusca);
    auto& con = fw::SessaoAtual().GetConexao();
    std::map<int, std::string> centros;
    {
        auto rs =
            con.ExecuteQuery("SELECT CC.CODIGOCENTROCUSTO, CC.DESCRCENTROCUSTO FROM CENTROCUSTO CC WHERE "
                             "CC.CODIGOEMPRESA = :pCodigoEmpresa ORDER BY CC.CODIGOCENTROCUSTO",
                             {empresa});
        for (rs->First(); !rs->Eof(); rs->Next())
            centros.emplace(rs->FieldByName("CODIGOCENTROCUSTO").AsInt(),
                            fw::LimparNull(rs->FieldByName("DESCRCENTROCUSTO")).AsString());
    }
    const auto clientesFornecedores = RetornarContasClienteFornecedor(empresa);
    fw::TnApelidoEstab apelidos(con);
    const FiltrosProcessarSaldo filtros{FParam, classifComValor, clientesFornecedores};

    // With a start of 15/01/2024 this holds for the period "012024". That month's previous balance
    // is the opening balance of the whole report.
    const bool primeiroMes =
        periodo == fmt::format("{:02}{:04}", FParam.DataInicial.Mes(), FParam.DataInicial.Ano());
    auto& fSaldoAnterior = r.FieldByName("SaldoAnterior");
    auto& fSaldoAtual = r.FieldByName("SaldoAtual");
    // Split by month, the columns carry the period, as in DEBITO012024; otherwise they are plain
    // DEBITO, CREDITO and MOVIMENTO. A column the result lacks gives a null pointer, which is why
    // the writes below test it.
    const std::string sufixo = FParam.QuebrarMovPeriodo ? periodo : std::string{};
    auto* fDebito = r.FindField("DEBITO" + sufixo);
    auto* fCredito = r.FindField("CREDITO" + sufixo);
    auto* fMovimento = r.FindField("MOVIMENTO" + sufixo);
    const std::string dataIni = FParam.DataInicial.ToString();
    const std::string dataFim = FParam.DataFinal.ToString();
    auto& fCodigoEstab = r.FieldByName("CodigoEstab");
    auto& fFilial = r.FieldByName("Filial");
    auto& fRelacionarFilial = r.FieldByName("RelacionarFilial");
    auto& fClassifConta = r.FieldByName("ClassifConta");
    auto& fCodigoCentroCusto = r.FieldByName("CodigoCentroCusto");
    auto& fDescrCentroCusto = r.FieldByName("DescrCentroCusto");
    auto& fCodigoConta = r.FieldByName("CodigoConta");
    auto& fTipoConta = r.FieldByName("TipoConta");
    auto& fDescrConta = r.FieldByName("DescrConta");
    auto& fFiltros = r.FieldByName("Filtros");
    // A new row starts with zeros in every month's columns.
    std::vector<fw::TnField*> colunasMes;
    if (FParam.QuebrarMovPeriodo)
        for (auto& f : r.Fields()) {
            // Names are compared in upper case, so their spelling in the dataset does not matter.
            // Without these zeros, an account that first appears in March would have nulls in
            // January and February.
            const auto nome = fw::MaiusculaASCII(f.Nome());
            if (nome.starts_with("DEBITO") || nome.starts_with("CREDITO") || nome.starts_with("MOVIMENTO"))
                colunasMes.push_back(&f);
        }

    percorrer([&] {
        // Called before the filters, so the rows they drop report progress as well.
        if (FAtualizaProgresso) FAtualizaProgresso("Processando Saldo Plano Individual...");
        if (!filtros.Validar(m)) return;
        const auto conta = m.ContaCtb->AsInt64();
        const int estab = InteiroProcessarSaldo(m.CodigoEstab);
        const bool comCentro =
            FParam.GerarCentroCusto && m.CodigoCentroCusto && !m.CodigoCentroCusto->IsNull();
        // Without a cost centre the key holds a null, so the same account with and without one
        // gives separate result rows.
        const fw::Variant centro = comCentro ? fw::Variant(m.CodigoCentroCusto->AsInteger()) : fw::Variant();
        // In a split by month, the January and February rows of an account meet here: January
        // appends the row and February finds it, then fills its own columns.
        if (!r.FindKey({fw::Variant(conta), fw::Variant(estab), centro})) {
            r.Append();
            fCodigoEstab.SetValue(fw::Variant(estab));
            fFilial.SetValue(fw::Variant(apelidos.Apelido(empresa, estab)));
            fRelacionarFilial.SetValue(fw::Variant(FParam.RelacionarEstab));
            const auto classif = TextoProcessarSaldo(m.ClassifConta);
            if (!comCentro) {
                fClassifConta.SetValue(fw::Variant(classif));
            } else {
                const int cc = m.CodigoCentroCusto->AsInteger();
                fCodigoCentroCusto.SetValue(fw::Variant(cc));
                if (const auto it = centros.find(cc); it != centros.end())
                    fDescrCentroCusto.SetValue(fw::Variant(it->second));
                // By cost centre the classification is stored without its last level, while the
                // filters above have seen it whole.
                fClassifConta.SetValue(fw::Variant(fw::RetirarUltimoNivelClassificacao(classif)));
            }
            fCodigoConta.SetValue(fw::Variant(conta));
            fTipoConta.SetValue(
                fw::Variant(InteiroProcessarSaldo(m.TipoConta) == kSinteticaProcessarSaldo ? "S" : "A"));
            fDescrConta.SetValue(fw::Variant(TextoProcessarSaldo(m.DescrConta)));
            // A row that first appears in a later month keeps the previous balance of that month,
            // as later folds do not touch it.
            fSaldoAnterior.SetValue(fw::Variant(ValorProcessarSaldo(m.SaldoAnterior)));
            fSaldoAtual.SetValue(fw::Variant(ValorProcessarSaldo(m.SaldoAtual)));
            // These values identify the row's account and establishment over the whole range, not
            // the month being folded. Over HTTP the establishment is the configured text;
            // otherwise it is the row's own, left empty for 0.
            nlohmann::json filtrosJson{{"pCodigoEmpresa", std::to_string(empresa)},
                                       {"pCodigoEstab", fw::EhHttpExe()
                                                            ? FParam.CodigoEstab
                                                            : (estab == 0 ? "" : std::to_string(estab))},
                                       {"pContaCtb", std::to_string(conta)},
                                       {"pDataInicial", dataIni},
                                       {"pDataFinal", dataFim},
                                       {"pTipoSaldoCtb", FParam.TipoSaldoCtb}};
            fFiltros.SetValue(fw::Variant(filtrosJson.dump()));
            for (auto* f : colunasMes)
                f->SetValue(fw::Variant(fw::Decimal{}));
        } else {
            r.Edit();
            // Split by month, the opening balance stays and the closing one is overwritten each
            // time. January from 100 to 150 and February from 150 to 120 leave 100 and 120 in the
            // row.
            if (!FParam.QuebrarMovPeriodo) {
                fSaldoAnterior.SetValue(fw::Variant(ValorProcessarSaldo(m.SaldoAnterior)));
                fSaldoAtual.SetValue(fw::Variant(ValorProcessarSaldo(m.SaldoAtual)));
            } else {
                fSaldoAtual.SetValue(fw::Variant(ValorProcessarSaldo(m.SaldoAtual)));
            }
        }
        if (FParam.QuebrarMovPeriodo && primeiroMes)
            fSaldoAnterior.SetValue(fw::Variant(ValorProcessarSaldo(m.SaldoAnterior)));
        if (fMovimento) fMovimento->SetValue(fw::Variant(ValorProcessarSaldo(m.Movimento)));
        if (fDebito) fDebito->SetValue(fw::Variant(ValorProcessarSaldo(m.Debito)));
        if (fCredito) fCredito->SetValue(fw::Variant(ValorProcessarSaldo(m.Credito)));
        r.Post();
    });
}

} // namespace vorn
