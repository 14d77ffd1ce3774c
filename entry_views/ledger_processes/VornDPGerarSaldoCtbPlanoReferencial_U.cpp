/*
 * Restates a company's account balances in the accounts of a referential chart. Another process
 * computes the company balances, and ExecucaoRefer keeps them by account, establishment and date.
 * Each analytic referential account then sums the company accounts related to it, and these lines
 * are in turn added to the synthetic referential accounts above them. The steps depend on each
 * other: balances, chart and relations must be loaded before Analiticas, and Sinteticas reads the
 * lines Analiticas left. Publicar writes whatever lines exist, even after a failure.
 */
#include "entry_views/ledger_processes/VornDPGerarSaldoCtbPlanoReferencial_U.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace vorn {

namespace {

using fw::Data;
using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;

constexpr const char* kClasseSaldoPlanoRefer = "TVornDPGerarSaldoCtbPlanoReferencial";

// Publicar fills the result rows by position, so the order of these fields and its list of values
// must change together.
const fw::DeclaracaoProcesso kDeclaracaoSaldoPlanoRefer{
    .caption = "Gerar Saldos Contábeis Plano Referencial",
    .itens =
        {
            fw::ItemTipoSaldoCtbSaldo(),
            {.alias = "pCodigoPlanoRefer", .dicionario = "CODIGOPLANOREFER", .reset = ""},
            {.alias = "pCodigoEmpresa",
             .hint = "Informe apenas um código empresa",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOEMPRESA",
             .reset = ""},
            {.alias = "pCodigoEstab",
             .hint = "Informe o filtro inclusion das filiais",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .reset = ""},
            fw::ItemDataInicialSaldo(),
            fw::ItemDataFinalSaldo(),
            {.alias = "pRelacionarEstab",
             .caption = "Relacionar Filiais",
             .hint = "Informe se os valores serão agrupados por estabelecimento",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            fw::ItemTipoAgruparDataSaldo(),
            fw::ItemTotalizarSinteticaSaldo(),
            fw::ItemFiltroOrigemLctoSaldo(),
            fw::ItemIdiomaSaldo(),
            fw::ItemMoedaSaldo("Moeda"),
            {.alias = "pInverterSldContaResultado",
             .caption = "Inverter Saldo Contas de Resultado",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "1"},
        },
    .resultados =
        {{.nome = "cdsSaldoPlanoRefer",
          .campos =
              {{.nome = "CodigoConta", .tipo = TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "ClassifRefer",
                .tipo = TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação Referencial"},
               {.nome = "ClassifConta", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
               {.nome = "CodigoEstab", .tipo = TipoCampo::Integer, .caption = "Estabelecimento"},
               {.nome = "DataSaldo", .tipo = TipoCampo::Date, .caption = "Data do Saldo"},
               {.nome = "TipoConta", .tipo = TipoCampo::Smallint, .caption = "Tipo"},
               {.nome = "DescrConta", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               fw::CampoValorResultado("SaldoAnterior", "Saldo Anterior"),
               {.nome = "Debito", .tipo = TipoCampo::FMTBcd, .tamanho = 18, .escala = 2, .caption = "Débito"},
               fw::CampoValorResultado("Credito", "Crédito"),
               fw::CampoValorResultado("Movimento", "Movimento"),
               fw::CampoValorResultado("SaldoAtual", "Saldo Atual"),
               {.nome = "SemSaldo", .tipo = TipoCampo::Integer, .caption = "Sem Saldo"},
               {.nome = "ClassifContaPai",
                .tipo = TipoCampo::String,
                .tamanho = 11,
                .caption = "Classificação Pai"}}}},
    .menus = {{.categoria = "Processos",
               .caption = "Gerar Saldos Contábeis Plano Referencial",
               .controlaDireito = false}},
};

constexpr int kSintetica = 1;
constexpr int kAnalitica = 2;
// Positions in the five-value arrays. SaldosEmpresa lists the source field names in this same
// order, and its loop relies on that.
constexpr int kPrevio = 0, kDeb = 1, kCred = 2, kMov = 3, kAtual = 4;

// Totals climb along classif; classifRefer is only carried through to the result.
struct ContaRefer {
    std::int64_t codigo = 0;
    int tipo = 0;
    std::string classif;
    std::string classifRefer;
    std::string descr;
};

// One result row: an account for one establishment and one date. A new line starts with semSaldo
// at 1 and keeps it if no balance is ever added.
struct LinhaRefer {
    ContaRefer conta;
    int estab = 0;
    Data data;
    std::array<Decimal, 5> v{};
    int semSaldo = 1;
};

struct SaldoCtbRefer {
    std::string classif;
    std::array<Decimal, 5> v{};
};

struct ContaPlanoRefer {
    int tipo = 0;
    std::string classif;
};

using ChaveRefer = std::tuple<std::int64_t, int, std::int32_t>;

// Lives for a single run. Its maps begin empty and are filled once by Executar, so a second call
// on the same object would add to what the first one left.
class ExecucaoRefer {
public:
    ExecucaoRefer(TVornDPGerarSaldoCtbPlanoReferencial& p) : p_(p), con_(p.GetSessao().GetConexao()) {}
    void Executar();
    void Publicar(fw::TnClientDataSet& resultado);

private:
    void Parametros();
    void SaldosEmpresa();
    std::vector<ContaRefer> ContasReferenciais(int tipo);
    std::vector<Data> Datas() const;
    std::size_t Acrescentar(const ContaRefer& c, int estab, Data data);
    void Somar(LinhaRefer& l, const std::array<Decimal, 5>& v) const;
    void SomarSaldoEmpresa(LinhaRefer& l, const SaldoCtbRefer& b) const;
    void Analiticas();
    void Sinteticas();

    TVornDPGerarSaldoCtbPlanoReferencial& p_;
    fw::Conexao& con_;
    int empresa_ = 0;
    std::string estab_;
    int plano_ = 0;
    bool relacionarEstab_ = false;
    int agrupamento_ = 0;
    Data inicio_;
    Data fim_;
    bool totalizarSinteticas_ = true;
    bool inverter_ = true;
    std::string tipoPlano_;
    fw::TCfgPlanoEspec cfg_;
    // Starts with 0, the code used when establishments are not kept apart; with the split on, the
    // filtered establishments follow it.
    std::vector<int> estabs_;
    // The key is company account, establishment and date serial. Analiticas finds a balance only
    // if all three match exactly.
    std::map<ChaveRefer, SaldoCtbRefer> saldos_;
    // Company chart by classification order and by code.
    std::vector<std::pair<std::string, std::int64_t>> planoPorClassif_;
    std::map<std::int64_t, ContaPlanoRefer> plano_Espec_;
    std::multimap<std::int64_t, std::int64_t> relacoes_; // referential account -> company account
    // Company accounts related to any account of this referential chart, not just to the one being
    // computed.
    std::set<std::int64_t> contasComRelacao_;
    std::vector<LinhaRefer> linhas_;
};

// An empty parameter takes the given default; after that only the value 1 means yes.
bool SimRefer(const fw::TnpqParamItem& item, int padrao) {
    return (item.Vazio() ? padrao : item.GetAsInteger()) == 1;
}

void ExecucaoRefer::Parametros() {
    empresa_ = p_.Param("pCodigoEmpresa").GetAsInteger();
    estab_ = fw::Trim(p_.Param("pCodigoEstab").GetAsString());
    plano_ = p_.Param("pCodigoPlanoRefer").GetAsInteger();
    relacionarEstab_ = SimRefer(p_.Param("pRelacionarEstab"), 0);
    agrupamento_ = p_.Param("pTipoAgruparData").GetAsInteger();
    inicio_ = p_.Param("pDataInicial").GetAsDate();
    fim_ = p_.Param("pDataFinal").GetAsDate();
    totalizarSinteticas_ = SimRefer(p_.Param("pTotalizarSintetica"), 1);
    inverter_ = SimRefer(p_.Param("pInverterSldContaResultado"), 1);
}

// Runs the individual balance process in an instance of its own, named PlanoReferencial.
// ExecutarProcesso destroys it by the same two names, so a change of name here must be made there
// as well.
void ExecucaoRefer::SaldosEmpresa() {
    auto& g =
        fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoCtbIndividual", nullptr, "PlanoReferencial");
    g.LimparParamsINI();
    // Synthetic totals are switched off because Analiticas opens a related synthetic account into
    // the analytic accounts below it. Establishment split and date grouping are passed on
    // unchanged, since the balances must come back under the keys Analiticas will look up.
    g.AplicarTextos(
        {{"pTipoSaldoCtb", p_.Param("pTipoSaldoCtb").GetAsString()},
         {"pCodigoEmpresa", p_.Param("pCodigoEmpresa").GetAsString()},
         {"pCodigoEstab", estab_},
         {"pDataInicial", p_.Param("pDataInicial").GetAsString()},
         {"pDataFinal", p_.Param("pDataFinal").GetAsString()},
         {"pRelacionarEstab", relacionarEstab_ ? "1" : "0"},
         {"pTipoAgruparData", std::to_string(agrupamento_)},
         {"pTotalizarSintetica", "0"},
         {"pFiltroOrigemLcto", p_.Param("pFiltroOrigemLcto").GetAsString()},
         {"pCodigoIdioma", p_.Param("pCodigoIdioma").GetAsString()},
         {"pCodigoMoeda", p_.Param("pCodigoMoeda").Vazio() ? "0" : p_.Param("pCodigoMoeda").GetAsString()},
         {"pConsiderarFiltroLctoCtb", "1"}});
    g.Executar();
    auto copia = fw::TnClientDataSet::CloneCDS(g.Resultado("nClientDataSet"));
    const char* campos[] = {"SALDOANTERIOR", "DEBITO", "CREDITO", "MOVIMENTO", "SALDOATUAL"};
    for (copia->First(); !copia->Eof(); copia->Next()) {
        // A second row with the same key would replace the first one, not add to it.
        auto& s =
            saldos_[{copia->FieldByName("CONTACTB").AsInt64(), copia->FieldByName("CODIGOESTAB").AsInteger(),
                     copia->FieldByName("DATASALDO").AsData().Serial()}];
        s.classif = copia->FieldByName("CLASSIFCONTA").AsString();
        for (std::size_t i = 0; i < 5; ++i) {
            const auto& f = copia->FieldByName(campos[i]);
            s.v[i] = f.IsNull() ? Decimal{} : f.AsDecimal();
        }
    }
}

// Only the start of the period decides which accounts take part. One whose validity ends on the
// first day is out, one ending a day later is in, and one that begins during the period is left
// out.
std::vector<ContaRefer> ExecucaoRefer::ContasReferenciais(int tipo) {
    const auto rs =
        fw::ExecutarSQL(con_,
                        "SELECT CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, CLASSIFCONTAREFER, DESCRCONTA "
                        "FROM PLANOREFERCONTAS WHERE CODIGOPLANOREFER = :pPlano AND TIPOCONTA = :pTipo "
                        "AND DATAINICIAL <= :pInicio AND (DATAFINAL > :pInicio2 OR DATAFINAL IS NULL) "
                        "ORDER BY CODIGOCONTA",
                        {plano_, tipo, inicio_, inicio_});
    std::vector<ContaRefer> contas;
    for (const auto& r : rs->Linhas())
        contas.push_back({r[0].AsInt64(), r[1].AsInt(), r[2].AsString(), r[3].AsString(), r[4].AsString()});
    return contas;
}

// Gives the dates for which lines are made. Grouping 1 yields every day; grouping 2 yields first
// days of months, so 15 January to 10 March gives 1 January, 1 February and 1 March, the first of
// them before the period itself; any other value yields just the final date.
std::vector<Data> ExecucaoRefer::Datas() const {
    std::vector<Data> datas;
    if (agrupamento_ == 1) {
        for (Data d = inicio_; d <= fim_; d = d.AddDias(1))
            datas.push_back(d);
    } else if (agrupamento_ == 2) {
        for (Data d = inicio_.PrimeiroDiaMes(); d <= fim_; d = d.IncMonth(1))
            datas.push_back(d);
    } else {
        datas.push_back(fim_);
    }
    return datas;
}

// Returns a position rather than a reference, because a later push may move the lines in memory.
std::size_t ExecucaoRefer::Acrescentar(const ContaRefer& c, int estab, Data data) {
    linhas_.push_back({.conta = c, .estab = estab, .data = data});
    return linhas_.size() - 1;
}

void ExecucaoRefer::Somar(LinhaRefer& l, const std::array<Decimal, 5>& v) const {
    for (std::size_t i = 0; i < 5; ++i)
        l.v[i] += v[i];
    // Worked out again after each addition from the accumulated totals, so the flag describes the
    // line as a whole and not the amount just added.
    l.semSaldo = (l.v[kPrevio] + l.v[kDeb] + l.v[kCred]).IsZero() ? 1 : 0;
}

// A result-group account of debit nature counts with the opposite sign in the current balance only.
void ExecucaoRefer::SomarSaldoEmpresa(LinhaRefer& l, const SaldoCtbRefer& b) const {
    // Works on a copy, since the same company balance may serve several referential accounts and
    // must keep its sign for the next one.
    auto v = b.v;
    // Group 0 is treated as group 1, which also keeps the index grupo - 1 from going below zero.
    const int grupo = fw::NumeroGrupo(b.classif) == 0 ? 1 : fw::NumeroGrupo(b.classif);
    const int tipoGrupo = cfg_.TipoGrupos ? (*cfg_.TipoGrupos)[grupo - 1].AsInt() : 0;
    const int natureza = cfg_.NaturezaGrupo(grupo).value_or(0);
    // Groups of type 1 and 2 keep their sign. A current balance of 500 in another group of nature
    // 1 enters as -500, with the other four values unchanged. Sinteticas adds the finished lines
    // through Somar, so the sign is changed only once.
    if (inverter_ && tipoGrupo != 1 && tipoGrupo != 2 && natureza == 1) v[kAtual] = -v[kAtual];
    Somar(l, v);
}

// Every analytic referential account gets a line for each date and establishment, even without any
// relation; such a line stays at zero and marked as having no balance.
void ExecucaoRefer::Analiticas() {
    const auto datas = Datas();
    for (const auto& c : ContasReferenciais(kAnalitica)) {
        const auto [de, ate] = relacoes_.equal_range(c.codigo);
        for (const auto& data : datas)
            for (int e : estabs_) {
                // The reference holds for this pass only: the next call to Acrescentar may move
                // the vector, and nothing below adds a line before then.
                auto& l = linhas_[Acrescentar(c, e, data)];
                const auto somar = [&](std::int64_t conta) {
                    if (const auto s = saldos_.find({conta, e, data.Serial()}); s != saldos_.end())
                        SomarSaldoEmpresa(l, s->second);
                };
                for (auto it = de; it != ate; ++it) {
                    const auto conta = plano_Espec_.find(it->second);
                    // A related account absent from the company chart is looked up directly, just
                    // like an analytic one.
                    if (conta == plano_Espec_.end() || conta->second.tipo != kSintetica) {
                        somar(it->second);
                        continue;
                    }
                    // A synthetic account brings the analytic accounts below it, except those counted
                    // through a relation of their own (directly or under a related synthetic account).
                    const std::string& s = conta->second.classif;
                    // Code 0 sorts ahead of positive codes, so the search lands on the first entry
                    // with this classification. Everything beginning with the same text follows in
                    // one unbroken run.
                    const auto inicio = std::lower_bound(planoPorClassif_.begin(), planoPorClassif_.end(),
                                                         std::make_pair(s, std::int64_t{0}));
                    std::string marca;
                    for (auto r = inicio; r != planoPorClassif_.end(); ++r) {
                        const auto& [classif, codigo] = *r;
                        if (classif == s) continue;
                        if (!fw::EhSubordinada(classif, s)) {
                            // With s = 1.1 the order is 1.1, 1.1.01, 1.10, 1.2. The text 1.10
                            // shares the beginning without being a level below and is passed over,
                            // while 1.2 no longer begins with 1.1 and ends the scan.
                            if (!classif.starts_with(s)) break;
                            continue;
                        }
                        // Cannot miss: Executar fills the sorted list and this map from the same
                        // rows.
                        const auto& pe = plano_Espec_.at(codigo);
                        const bool propria = contasComRelacao_.contains(codigo);
                        if (pe.tipo == kSintetica && propria) {
                            // Remembers the related synthetic account whose branch is being left
                            // out. Below s = 1, with 1.1 and 1.2 both related, it moves from 1.1
                            // to 1.2 because they have the same number of levels; a related 1.1.01
                            // met in between does not replace 1.1, so the rest of that branch
                            // remains out.
                            if (marca.empty() || fw::QtdNiveis(marca) == fw::QtdNiveis(classif))
                                marca = classif;
                            continue;
                        }
                        if (!marca.empty() && fw::EhSubordinada(classif, marca)) continue;
                        if (pe.tipo != kSintetica && !propria) somar(codigo);
                    }
                }
            }
    }
}

void ExecucaoRefer::Sinteticas() {
    // Taken before any synthetic line is added. The lines below this count are the sources, and
    // the bound keeps the new totals from being added again as if they were analytic.
    const std::size_t analiticas = linhas_.size();
    const auto datas = Datas();
    std::map<std::tuple<std::string, int, std::int32_t>, std::size_t> porClassif;
    for (const auto& c : ContasReferenciais(kSintetica))
        for (const auto& data : datas)
            for (int e : estabs_) {
                const auto i = Acrescentar(c, e, data);
                // For chart type 2 the key is cut to 11 characters, the length of the form
                // FormataClassifCosif builds: seven digits and four dots.
                const auto chave = tipoPlano_ == "2" ? c.classif.substr(0, 11) : c.classif;
                // Accounts arrive in code order, so when two share a classification the lowest
                // code receives the totals.
                porClassif.try_emplace({chave, e, data.Serial()}, i);
            }
    for (std::size_t a = 0; a < analiticas; ++a) {
        const auto v = linhas_[a].v;
        const int e = linhas_[a].estab;
        const auto data = linhas_[a].data.Serial();
        const auto somar = [&](const std::string& classif) {
            if (const auto it = porClassif.find({classif, e, data}); it != porClassif.end())
                Somar(linhas_[it->second], v);
        };
        if (tipoPlano_ != "2") {
            // Begins at the parent, as the line already holds its own amount. A level with no
            // synthetic account is skipped without stopping the climb.
            for (auto c = fw::RetirarUltimoNivelClassificacao(linhas_[a].conta.classif); !c.empty();
                 c = fw::RetirarUltimoNivelClassificacao(c))
                somar(c);
        } else {
            const std::string zero = FormataClassifCosif("");
            // Levels of zeros give the same form twice; each synthetic account is added once.
            std::string anterior;
            auto c = fw::RetirarUltimoNivelClassificacao(linhas_[a].conta.classif.substr(0, 11));
            for (auto forma = FormataClassifCosif(c); forma != zero;
                 c = fw::RetirarUltimoNivelClassificacao(c), forma = FormataClassifCosif(c)) {
                if (forma != anterior) somar(forma);
                anterior = forma;
            }
        }
    }
}

void ExecucaoRefer::Executar() {
    Parametros();
    const auto tipo = fw::ExecutarSQL(
        con_, "SELECT TIPOPLANODECONTAS FROM PLANOREFERENCIAL WHERE CODIGOPLANOREFER = :pPlano", {plano_});
    // A chart that does not exist and one without a type both end as empty text, and the run is
    // refused before the costly balance process starts.
    tipoPlano_ = tipo->IsEmpty() || tipo->Valor(0, 0).IsNull() ? "" : tipo->Valor(0, 0).AsString();
    if (tipoPlano_.empty())
        throw fw::ENError("Tipo de Plano de Contas Referencial não informado. Favor acessar o menu: "
                          "Cadastros\\Plano de Contas Outros\\Plano de Contas Referencial");
    SaldosEmpresa();
    cfg_ = fw::PegarDadosCfgPlanoEspec(con_, empresa_);
    estabs_ = {0};
    if (relacionarEstab_) {
        // Uses the same establishment filter that was handed to the balance process, so lines are
        // created for the establishments it was asked for.
        const auto rs =
            fw::ExecutarSQL(con_,
                            "SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa" +
                                fw::FilterInterval("CODIGOESTAB", estab_, fw::TipoFiltro::Numerico, true) +
                                " ORDER BY CODIGOESTAB",
                            {empresa_});
        for (const auto& r : rs->Linhas())
            estabs_.push_back(r[0].AsInt());
    }
    const auto plano = fw::ExecutarSQL(
        con_, "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa",
        {empresa_});
    for (const auto& r : plano->Linhas()) {
        plano_Espec_[r[0].AsInt64()] = {r[1].AsInt(), r[2].AsString()};
        planoPorClassif_.emplace_back(r[2].AsString(), r[0].AsInt64());
    }
    // Analiticas needs this order both for its binary search and for stopping at the first
    // classification outside the branch.
    std::sort(planoPorClassif_.begin(), planoPorClassif_.end());
    const auto relacoes = fw::ExecutarSQL(con_,
                                          "SELECT CODIGOCONTA, CONTACTB FROM PLANOESPECPLANOREFER WHERE "
                                          "CODIGOEMPRESA = :pEmpresa AND CODIGOPLANOREFER = :pPlano "
                                          "ORDER BY CODIGOCONTA, CONTACTB",
                                          {empresa_, plano_});
    for (const auto& r : relacoes->Linhas()) {
        // The relation is many to many: one referential account may gather several company
        // accounts, and one company account may appear under several referential ones.
        relacoes_.emplace(r[0].AsInt64(), r[1].AsInt64());
        contasComRelacao_.insert(r[1].AsInt64());
    }
    Analiticas();
    if (totalizarSinteticas_) Sinteticas();
}

// Empties the dataset first, so after a failure it shows only what this run managed to build,
// possibly nothing.
void ExecucaoRefer::Publicar(fw::TnClientDataSet& resultado) {
    resultado.EmptyDataSet();
    resultado.AcrescentarLinhas(linhas_.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
        const auto& l = linhas_[i];
        v = {fw::Variant(static_cast<long long>(l.conta.codigo)),
             l.conta.classifRefer,
             l.conta.classif,
             l.estab,
             l.data,
             l.conta.tipo,
             l.conta.descr,
             l.v[kPrevio],
             l.v[kDeb],
             l.v[kCred],
             l.v[kMov],
             l.v[kAtual],
             l.semSaldo,
             l.conta.classif.substr(0, 11)};
    });
    // In text order a classification comes before the longer ones that begin with it, which puts
    // 1.1 above 1.1.01.
    resultado.SetIndexFieldNames("ClassifConta;CodigoEstab;DataSaldo");
    resultado.First();
}

} // namespace

std::string FormataClassifCosif(std::string_view classificacao) {
    static constexpr std::array<int, 5> larguras{1, 1, 1, 2, 2};
    std::string forma;
    std::size_t inicio = 0;
    for (std::size_t n = 0; n < larguras.size(); ++n) {
        std::string nivel;
        if (inicio <= classificacao.size() && !classificacao.empty()) {
            const auto fim = classificacao.find('.', inicio);
            nivel =
                std::string(classificacao.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio));
            // After the last level the start moves beyond the end of the text, so the test above
            // fails for the remaining levels and they become zeros.
            inicio = fim == std::string_view::npos ? classificacao.size() + 1 : fim + 1;
        }
        const auto largura = static_cast<std::size_t>(larguras[n]);
        if (nivel.size() < largura) nivel.insert(0, largura - nivel.size(), '0');
        forma += (n ? "." : "") + nivel;
    }
    return forma;
}

TVornDPGerarSaldoCtbPlanoReferencial::TVornDPGerarSaldoCtbPlanoReferencial(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclaracaoSaldoPlanoRefer) {}

void TVornDPGerarSaldoCtbPlanoReferencial::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& resultado = Resultado("cdsSaldoPlanoRefer");
    ExecucaoRefer execucao(*this);
    // Success and failure both publish the lines and destroy the helper instance. On failure this
    // happens before the new exception is thrown, because nothing after the throw would run.
    try {
        execucao.Executar();
    } catch (const std::exception& e) {
        execucao.Publicar(resultado);
        fw::DestruirDM("TVornDPGerarSaldoCtbIndividual", "PlanoReferencial");
        // A database failure is told in the refusal's words; the driver's text goes to the log.
        throw fw::ENError(std::string("Ocorreu um problema ao gerar o saldo do plano referencial! Menssagem "
                                      "original: ") +
                          fw::TextoErroParaUsuario(e));
    }
    execucao.Publicar(resultado);
    fw::DestruirDM("TVornDPGerarSaldoCtbIndividual", "PlanoReferencial");
}

// Reads the declaration above and so must be defined after it; initialisation within a source file
// goes from top to bottom.
static const fw::RegistrarClasse<TVornDPGerarSaldoCtbPlanoReferencial> regDPGerarSaldoCtbPlanoReferencial{
    kClasseSaldoPlanoRefer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclaracaoSaldoPlanoRefer, kClasseSaldoPlanoRefer)};

} // namespace vorn
