#include "core/cost_centre_budgets/VornDPGerarSaldoOrcGer_U.h"

#include "core/cost_centre_budgets/CotacaoOrcamento.h"
#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "core/cost_centre_budgets/RegrasOrcadoRealizado.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/TnParamMapper.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPGerarSaldoOrcGer = "TVornDPGerarSaldoOrcGer";
constexpr const char* kMotorDPGerarSaldoOrcGer = "TVornDPGerarSaldoGerIndividual";
constexpr const char* kTagMotorDPGerarSaldoOrcGer = "ConsultaSaldoGer";

fw::ItemParam MesDPGerarSaldoOrcGer(std::string alias, std::string caption, std::string hint = {}) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .dicionario = "DICDATAMESANO"};
}

fw::ItemParam SimNaoDPGerarSaldoOrcGer(std::string alias, std::string caption, std::string padrao,
                                       std::string hint = {}, bool salvar = true) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = TipoItemParam::SimNao,
            .dicionario = "DICSIMNAO",
            .padrao = std::move(padrao),
            .salvar = salvar};
}

// The framework's conversion currency, captioned by its dictionary entry.
fw::ItemParam MoedaDPGerarSaldoOrcGer() {
    auto item = fw::ItemMoedaSaldo({});
    item.dicionario = "CODIGOMOEDA";
    return item;
}

const fw::DeclaracaoProcesso kDeclDPGerarSaldoOrcGer{
    .caption = "Gerar Saldo Orçamento Gerencial",
    .itens =
        {{.alias = "pCodigoEmpresa",
          .hint = "Informe apenas um código empresa",
          .tipo = TipoItemParam::Inteiro,
          .dicionario = "CODIGOEMPRESA"},
         {.alias = "pCodigoEstab",
          .hint = "Informe o filtro inclusion das filiais",
          .tipo = TipoItemParam::Inclusao,
          .dicionario = "CODIGOESTAB"},
         {.alias = "pCodigoCentroCusto",
          .hint =
              "Informe o filtro de centro de custo inclusion, quando o centro = Sintético são inclusos seus "
              "subordinados",
          .tipo = TipoItemParam::Inclusao,
          .dicionario = "CODIGOCENTROCUSTO"},
         {.alias = "pClassifCentroCusto",
          .caption = "Classificação Centro Custo",
          .hint = "Informe o filtro pela classificação do centro custo inclusion",
          .tipo = TipoItemParam::Texto},
         {.alias = "pContaCtb",
          .hint = "Informe o filtro de contas inclusion, quando a conta = Sintética são inclusas suas "
                  "subordinadas",
          .tipo = TipoItemParam::Inclusao,
          .dicionario = "CONTACTB"},
         {.alias = "pClassifContaCtb",
          .caption = "Classificação Conta Contábil",
          .hint = "Informe o filtro pela classificação conta contábil inclusion",
          .tipo = TipoItemParam::Texto},
         {.alias = "pCodigoTipoOrcam",
          .caption = "Tipo de Orçamento",
          .tipo = TipoItemParam::Inclusao,
          .dicionario = "CODIGOTIPOORCAM"},
         MesDPGerarSaldoOrcGer("pDataOrcamento", "Período Orçamento", "Informe o período orçado"),
         MesDPGerarSaldoOrcGer("pDataRealizado", "Período Realizado", "Informe o período realizado"),
         MoedaDPGerarSaldoOrcGer(),
         SimNaoDPGerarSaldoOrcGer("pRelacionarEstab", "Relacionar Filiais", "0",
                                  "Informe se os valores serão agrupados por filial"),
         {.alias = "pTipoMesclarPlano",
          .caption = "Tipo de Mescla para Planos",
          .tipo = TipoItemParam::Combo,
          .padrao = "1",
          .listaValores = "Centro Custo X Plano Contábil=1;Plano Contábil X Centro Custo=2"},
         SimNaoDPGerarSaldoOrcGer("pConsiderarFiltroLctoCtb", "Considerar Filtro LctoCtb", "1",
                                  "Informe se deve ser considerado o filtro dos lançamentos contábeis"),
         SimNaoDPGerarSaldoOrcGer("pListarContasMovimentoZero", "Listar Contas Movimento Zero", "0",
                                  "Informe se deve ser listado as contas com movimentação igual a zero"),
         SimNaoDPGerarSaldoOrcGer("pUsouValorCotacaoInvalida", "Usou Valor Cotação Inválida", "0", {}, false),
         SimNaoDPGerarSaldoOrcGer("pImplSaldoMoedaInvalida", "Implantação de Saldo em Moeda Inválida", "0",
                                  {}, false),
         {.alias = "pTipoConverter",
          .caption = "Converter",
          .tipo = TipoItemParam::Combo,
          .padrao = "0",
          .listaValores = "Real=0;Outra Moeda=1"},
         fw::ItemIdiomaSaldo("CODIGOIDIOMA"),
         MesDPGerarSaldoOrcGer("pDataFinalOrcamento", "Data Final Orçamento"),
         MesDPGerarSaldoOrcGer("pDataFinalRealizado", "Data Final Realizado"),
         // The month-by-month consultation asks for one set of rows per month of the period (DATASALDO the
         // month's first day) from a single read of the lines, instead of one run per month.
         {.alias = "pMensal",
          .caption = "Mês a Mês",
          .tipo = TipoItemParam::SimNao,
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .visivel = false,
          .salvar = false}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CODIGOCENTROCUSTO", .tipo = TipoCampo::Largeint, .caption = "Centro de Custo"},
               {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "ID", .tipo = TipoCampo::Integer, .caption = "Id"},
               {.nome = "TIPOCONTA", .tipo = TipoCampo::Integer, .caption = "Tipo Conta"},
               {.nome = "CLASSIFCONTA", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
               {.nome = "DESCRCONTA", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Descrição"},
               {.nome = "CODIGOESTAB", .tipo = TipoCampo::Integer, .caption = "Filial"},
               {.nome = "DATASALDO", .tipo = TipoCampo::Date, .caption = "Data do Saldo"},
               fw::CampoValorResultado("ORCADO", "Orçado"),
               fw::CampoValorResultado("REALIZADO", "Realizado"),
               fw::CampoValorResultado("PERCENTUAL", "Percentual"),
               fw::CampoValorResultado("SALDO", "Saldo"),
               {.nome = "CODIGOTIPOORCAM", .tipo = TipoCampo::Integer, .caption = "Tipo Orçamento"},
               {.nome = "APELIDOESTAB",
                .tipo = TipoCampo::String,
                .tamanho = 10,
                .caption = "Apelido Filial"}},
          .totaisGrade = false,
          .sinteticas = fw::LinhasSinteticas{.campo = "TIPOCONTA", .valor = "1"}}},
    .menus = {{.categoria = "Processos",
               .caption = "Gerar Saldo Orçamento Gerencial",
               .controlaDireito = false}},
};

// The panel as a run reads it: a number the text does not hold reads as 0.
struct ParamsDPGerarSaldoOrcGer {
    int CodigoEmpresa = 0;
    int TipoConverter = 0;
    int CodigoMoeda = 0;
    std::string RelacionarEstab;
    std::string TipoMesclarPlano;
    static constexpr fw::ParamMapa<ParamsDPGerarSaldoOrcGer> kParams[] = {
        {"pCodigoEmpresa", &ParamsDPGerarSaldoOrcGer::CodigoEmpresa},
        {"pTipoConverter", &ParamsDPGerarSaldoOrcGer::TipoConverter},
        {"pCodigoMoeda", &ParamsDPGerarSaldoOrcGer::CodigoMoeda},
        {"pRelacionarEstab", &ParamsDPGerarSaldoOrcGer::RelacionarEstab},
        {"pTipoMesclarPlano", &ParamsDPGerarSaldoOrcGer::TipoMesclarPlano},
    };
};

// A month item: empty when blank, a parameter error when it is no date.
fw::Data MesDoItemDPGerarSaldoOrcGer(const fw::TnpqParamItem& item, const char* erro) {
    if (item.Vazio()) return {};
    const auto data = item.TentarData();
    if (!data) throw fw::EnParam(item.Alias(), erro);
    return *data;
}

struct LinhaDPGerarSaldoOrcGer {
    std::int64_t centro = 0;
    std::int64_t conta = 0;
    Variant id;
    int tipoConta = 0;
    std::string classif;
    Variant descr;
    int estab = 0;
    Variant data;
    Decimal orcado;
    Decimal realizado;
    int tipo = 0;
};

// A total's or a row's key: classification, code (cost centre or account), budget type, establishment; and
// the same without the code.
using ChaveCodigoOrcGer = std::tuple<std::string, std::int64_t, int, int>;
using ChaveClassifOrcGer = std::tuple<std::string, int, int>;

template <class Chave>
std::optional<std::size_t> AcharOrcGer(const std::map<Chave, std::size_t>& indice, const Chave& chave) {
    const auto it = indice.find(chave);
    return it == indice.end() ? std::nullopt : std::optional<std::size_t>(it->second);
}

// A budget row as read, with its month counted from the first budget month.
struct OrcadoDPGerarSaldoOrcGer {
    int estab = 0;
    int tipo = 0;
    std::int64_t conta = 0;
    std::int64_t centro = 0;
    Decimal valor;
    std::size_t mes = 0;
};

// The result's data fields by name, at the positions the bulk append takes them.
std::unordered_map<std::string, std::size_t> PosicoesDPGerarSaldoOrcGer(fw::TnClientDataSet& ds) {
    std::unordered_map<std::string, std::size_t> posicoes;
    std::size_t i = 0;
    for (auto& f : ds.Fields())
        if (!f.Calculado()) posicoes.emplace(f.Nome(), i++);
    return posicoes;
}

std::size_t MesesEntreDPGerarSaldoOrcGer(fw::Data de, fw::Data ate) {
    const int n = (ate.Ano() - de.Ano()) * 12 + ate.Mes() - de.Mes();
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

struct ModoDPGerarSaldoOrcGer {
    bool agrupar = false;
    int mescla = 1;
};

// One period's rows: each budget row on its row (and, by establishment, on the all-establishments row too),
// budgets totalled up the tree, the rows left in result order.
template <class Converter>
void CombinarDPGerarSaldoOrcGer(std::vector<LinhaDPGerarSaldoOrcGer>& linhas,
                                const std::vector<OrcadoDPGerarSaldoOrcGer>& orcados,
                                ModoDPGerarSaldoOrcGer modo, const Converter& converter) {
    const bool agrupar = modo.agrupar;
    const int mescla = modo.mescla;
    std::map<std::tuple<int, std::int64_t, std::int64_t, int>, std::size_t> porChave;
    for (std::size_t i = 0; i < linhas.size(); ++i)
        porChave.emplace(std::tuple{linhas[i].tipo, linhas[i].centro, linhas[i].conta, linhas[i].estab}, i);

    // Totals up the tree: (classification, code, type, establishment), in the order they were made.
    struct Total {
        std::string classif;
        std::int64_t codigo;
        int tipo;
        int estab;
        Decimal valor;
    };
    std::vector<Total> totais;
    // The first total made of each key, by its code and by any code: a search in the order of making
    // found the same one, but walked every total for each level of each budget row.
    std::map<ChaveCodigoOrcGer, std::size_t> totalPorCodigo;
    std::map<ChaveClassifOrcGer, std::size_t> totalPorClassif;
    const auto codigoDe = [mescla](const LinhaDPGerarSaldoOrcGer& l) {
        return mescla == 1 ? l.centro : l.conta;
    };
    const auto totalizar = [&](const LinhaDPGerarSaldoOrcGer& l, int estab, const Decimal& v) {
        auto c = fw::RetirarUltimoNivelClassificacao(l.classif);
        bool primeiro = true;
        while (!c.empty()) {
            const auto achado = primeiro ? AcharOrcGer(totalPorCodigo, {c, codigoDe(l), l.tipo, estab})
                                         : AcharOrcGer(totalPorClassif, {c, l.tipo, estab});
            std::size_t i = achado.value_or(totais.size());
            if (!achado) {
                totais.push_back({c, primeiro ? codigoDe(l) : 0, l.tipo, estab, {}});
                totalPorCodigo.emplace(ChaveCodigoOrcGer{c, totais.back().codigo, l.tipo, estab}, i);
                totalPorClassif.emplace(ChaveClassifOrcGer{c, l.tipo, estab}, i);
            }
            totais[i].valor += v;
            primeiro = false;
            auto acima = fw::RetirarUltimoNivelClassificacao(c);
            if (acima.size() >= c.size()) break;
            c = std::move(acima);
        }
    };
    if (!agrupar) {
        std::map<std::tuple<int, std::int64_t, std::int64_t>, Decimal> somas;
        for (const auto& o : orcados) {
            auto& s = somas[{o.tipo, o.centro, o.conta}];
            s = fw::RoundValor(s + o.valor, 2);
        }
        for (const auto& [chave, soma] : somas) {
            const auto& [tipo, centro, conta] = chave;
            const auto it = porChave.find({tipo, centro, conta, 0});
            if (it == porChave.end()) continue;
            auto& l = linhas[it->second];
            l.orcado = converter(soma);
            totalizar(l, l.estab, l.orcado);
        }
    } else {
        for (const auto& o : orcados) {
            const auto it = porChave.find({o.tipo, o.centro, o.conta, o.estab});
            if (it == porChave.end()) continue;
            const auto v = converter(o.valor);
            linhas[it->second].orcado += v;
            totalizar(linhas[it->second], o.estab, v);
            if (const auto zero = porChave.find({o.tipo, o.centro, o.conta, 0}); zero != porChave.end()) {
                linhas[zero->second].orcado += v;
                totalizar(linhas[zero->second], 0, v);
            }
        }
    }
    // Each total goes to the first row of its key (of its code, or of any code for a total without one).
    std::map<ChaveCodigoOrcGer, std::size_t> linhaPorCodigo;
    std::map<ChaveClassifOrcGer, std::size_t> linhaPorClassif;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        linhaPorCodigo.emplace(ChaveCodigoOrcGer{l.classif, codigoDe(l), l.tipo, l.estab}, i);
        linhaPorClassif.emplace(ChaveClassifOrcGer{l.classif, l.tipo, l.estab}, i);
    }
    for (const auto& t : totais) {
        const auto i = t.codigo == 0 ? AcharOrcGer(linhaPorClassif, {t.classif, t.tipo, t.estab})
                                     : AcharOrcGer(linhaPorCodigo, {t.classif, t.codigo, t.tipo, t.estab});
        if (i) linhas[*i].orcado = t.valor;
    }

    const auto ordem = [agrupar](const LinhaDPGerarSaldoOrcGer& l) {
        const auto id = l.id.IsNull() ? 0 : l.id.AsInt64();
        return agrupar ? std::tuple{l.tipo, l.estab, id, l.classif, l.tipoConta}
                       : std::tuple{l.tipo, 0, id, l.classif, l.tipoConta};
    };
    std::ranges::stable_sort(linhas, {}, ordem);
}

} // namespace

TVornDPGerarSaldoOrcGer::TVornDPGerarSaldoOrcGer(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPGerarSaldoOrcGer) {}

void TVornDPGerarSaldoOrcGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Param("pUsouValorCotacaoInvalida").SetValue("0");
    Param("pImplSaldoMoedaInvalida").SetValue("0");
    const auto params = fw::TnParamMapper::MapearParams<ParamsDPGerarSaldoOrcGer>(Painel());
    const int empresa = params.CodigoEmpresa;
    const bool agrupar = params.RelacionarEstab == "1";
    const int mescla = params.TipoMesclarPlano == "2" ? 2 : 1;
    const int conversao = params.TipoConverter;
    const int moeda = conversao == 1 ? params.CodigoMoeda : 0;
    const bool mensal = Param("pMensal").GetAsString() == "1";
    const auto orcIni = MesDoItemDPGerarSaldoOrcGer(Param("pDataOrcamento"), "Data orçamento incorreta!");
    const auto orcFim =
        MesDoItemDPGerarSaldoOrcGer(Param("pDataFinalOrcamento"), "Data Final orçamento incorreta!");
    const auto realIni = MesDoItemDPGerarSaldoOrcGer(Param("pDataRealizado"), "Data realizado incorreta!");
    const auto realFim =
        MesDoItemDPGerarSaldoOrcGer(Param("pDataFinalRealizado"), "Data Final realizado incorreta!");

    auto& resultado = Resultado("nClientDataSet");
    resultado.EmptyDataSet();
    resultado.LogChanges(false);
    // Without a company or a period there is nothing to compare.
    if (empresa == 0 || orcIni.IsNull() || realIni.IsNull()) return;
    GetSessao().ExigirEmpresa(empresa);
    auto& con = GetSessao().GetConexao();
    CotacaoOrcamento cotacao(con, moeda);
    const auto fimRealizado = realFim.IsNull() ? realIni : realFim;
    const auto fimOrcamento = orcFim.IsNull() ? orcIni : orcFim;
    // One period, or each month of the realised period set against the same month of the budget's.
    const std::size_t periodos = mensal ? MesesEntreDPGerarSaldoOrcGer(realIni, fimRealizado) + 1 : 1;

    std::vector<std::vector<LinhaDPGerarSaldoOrcGer>> motorLinhas(periodos);
    {
        auto& motor = fw::CriarDMComo<fw::TnDMPowerParam>(kMotorDPGerarSaldoOrcGer, nullptr,
                                                          kTagMotorDPGerarSaldoOrcGer);
        struct Destruir {
            ~Destruir() { fw::DestruirDM(kMotorDPGerarSaldoOrcGer, kTagMotorDPGerarSaldoOrcGer); }
        } destruir;
        motor.LimparParamsINI();
        std::vector<std::pair<std::string, std::string>> textos{{"pCodigoEmpresa", std::to_string(empresa)}};
        for (const char* alias :
             {"pCodigoEstab", "pCodigoCentroCusto", "pClassifCentroCusto", "pContaCtb", "pClassifContaCtb",
              "pCodigoIdioma", "pRelacionarEstab", "pConsiderarFiltroLctoCtb", "pListarContasMovimentoZero"})
            textos.emplace_back(alias, Param(alias).GetAsString());
        // Only the movement is set against the budget: the balances before the period are not read.
        textos.insert(textos.end(), {{"pDataInicial", realIni.PrimeiroDiaMes().ToISO()},
                                     {"pDataFinal", fimRealizado.UltimoDiaMes().ToISO()},
                                     {"pCodigoMoeda", std::to_string(moeda)},
                                     {"pTipoAgruparData", mensal ? "2" : "0"},
                                     {"pTipoMesclarPlano", std::to_string(mescla)},
                                     {"pListarSinteticasSemAnaliticas", "0"},
                                     {"pSemSaldoAnterior", "1"}});
        motor.AplicarTextos(textos);
        motor.Executar();
        auto& r = motor.Resultado("nClientDataSet");
        const auto inteiro = [](const Variant& v) { return v.IsNull() ? 0 : static_cast<int>(v.AsInt64()); };
        auto& fCentro = r.FieldByName("CODIGOCENTROCUSTO");
        auto& fConta = r.FieldByName("CONTACTB");
        auto& fMovimento = r.FieldByName("MOVIMENTO");
        auto& fClassif = r.FieldByName("CLASSIFCONTA");
        auto& fData = r.FieldByName("DATASALDO");
        auto& fId = r.FieldByName("ID");
        auto& fTipoConta = r.FieldByName("TIPOCONTA");
        auto& fDescr = r.FieldByName("DESCRCONTA");
        auto& fEstab = r.FieldByName("CODIGOESTAB");
        for (r.First(); !r.Eof(); r.Next()) {
            const auto centro = fCentro.Value();
            const auto conta = fConta.Value();
            const auto mov = fMovimento.Value();
            const auto classif = fClassif.Value();
            const auto data = fData.Value();
            const std::size_t mes =
                mensal && !data.IsNull() ? MesesEntreDPGerarSaldoOrcGer(realIni, data.AsData()) : 0;
            if (mes >= periodos) continue;
            motorLinhas[mes].push_back({.centro = centro.IsNull() ? 0 : centro.AsInt64(),
                                        .conta = conta.IsNull() ? 0 : conta.AsInt64(),
                                        .id = fId.Value(),
                                        .tipoConta = inteiro(fTipoConta.Value()),
                                        .classif = classif.IsNull() ? "" : classif.AsString(),
                                        .descr = fDescr.Value(),
                                        .estab = inteiro(fEstab.Value()),
                                        .data = data,
                                        .realizado = mov.IsNull() ? Decimal() : mov.AsDecimal()});
        }
    }

    const auto apelidos =
        agrupar ? ApelidosOrcadoRealizado(con, empresa) : std::unordered_map<int, std::string>{};
    const auto invertidas = ContasInvertidasOrcadoRealizado(con, empresa);
    const auto tipos =
        TiposOrcadoRealizado(con, empresa, Param("pCodigoTipoOrcam").GetAsString(), "pCodigoTipoOrcam");

    std::vector<Variant> valoresOrc{Variant(empresa), Variant(moeda), Variant(orcIni.PrimeiroDiaMes()),
                                    Variant(fimOrcamento.UltimoDiaMes())};
    auto filtroOrc = FiltroSelecaoOrcamento("CODIGOCENTROCUSTO", Param("pCodigoCentroCusto").GetAsString(),
                                            "pCodigoCentroCusto", valoresOrc);
    filtroOrc +=
        FiltroSelecaoOrcamento("CONTACTB", Param("pContaCtb").GetAsString(), "pContaCtb", valoresOrc);
    filtroOrc += FiltroSelecaoOrcamento("CODIGOESTAB", Param("pCodigoEstab").GetAsString(), "pCodigoEstab",
                                        valoresOrc);
    const auto orcRs = fw::ExecutarSQL(
        con,
        "select CODIGOESTAB, CODIGOTIPOORCAM, CONTACTB, CODIGOCENTROCUSTO, VALORORCAMGER, DATAORCAMGER "
        "from ORCAMENTOGER where CODIGOEMPRESA = :pEmpresa and CODIGOMOEDA = :pMoeda and "
        "DATAORCAMGER between :pInicio and :pFim" +
            filtroOrc + " order by CODIGOESTAB, CODIGOTIPOORCAM, CONTACTB, CODIGOCENTROCUSTO",
        valoresOrc);
    std::vector<std::vector<OrcadoDPGerarSaldoOrcGer>> orcados(periodos);
    for (std::size_t i = 0; i < orcRs->RecordCount(); ++i) {
        const std::size_t mes =
            mensal ? MesesEntreDPGerarSaldoOrcGer(orcIni, orcRs->Valor(i, 5).AsData()) : 0;
        if (mes >= periodos) continue;
        const auto conta = orcRs->Valor(i, 2).AsInt64();
        auto v = orcRs->Valor(i, 4).IsNull() ? Decimal() : orcRs->Valor(i, 4).AsDecimal();
        if (invertidas.contains(conta)) v = -v;
        orcados[mes].push_back({.estab = orcRs->Valor(i, 0).AsInt(),
                                .tipo = orcRs->Valor(i, 1).AsInt(),
                                .conta = conta,
                                .centro = orcRs->Valor(i, 3).AsInt64(),
                                .valor = v,
                                .mes = mes});
    }

    resultado.DisableControls();
    std::vector<LinhaDPGerarSaldoOrcGer> todas;
    for (std::size_t mes = 0; mes < periodos; ++mes) {
        const auto dataConversao =
            mensal ? orcIni.PrimeiroDiaMes().IncMonth(static_cast<int>(mes)).UltimoDiaMes()
                   : orcIni.UltimoDiaMes();
        std::vector<LinhaDPGerarSaldoOrcGer> linhas;
        for (const int tipo : tipos)
            for (auto l : motorLinhas[mes]) {
                l.tipo = tipo;
                linhas.push_back(std::move(l));
            }
        CombinarDPGerarSaldoOrcGer(linhas, orcados[mes], {.agrupar = agrupar, .mescla = mescla},
                                   [&](const Decimal& v) {
                                       if (!cotacao.Converte()) return v;
                                       const auto convertido = cotacao.Converter(v, dataConversao);
                                       if (cotacao.UsouCotacaoAnterior())
                                           Param("pUsouValorCotacaoInvalida").SetValue("1");
                                       return convertido;
                                   });
        std::ranges::move(linhas, std::back_inserter(todas));
    }
    // One append of every row, each field by its position.
    const auto pos = PosicoesDPGerarSaldoOrcGer(resultado);
    const auto pCentro = pos.at("CODIGOCENTROCUSTO");
    const auto pConta = pos.at("CONTACTB");
    const auto pId = pos.at("ID");
    const auto pTipoConta = pos.at("TIPOCONTA");
    const auto pClassif = pos.at("CLASSIFCONTA");
    const auto pDescr = pos.at("DESCRCONTA");
    const auto pEstab = pos.at("CODIGOESTAB");
    const auto pData = pos.at("DATASALDO");
    const auto pOrcado = pos.at("ORCADO");
    const auto pRealizado = pos.at("REALIZADO");
    const auto pPercentual = pos.at("PERCENTUAL");
    const auto pSaldo = pos.at("SALDO");
    const auto pTipo = pos.at("CODIGOTIPOORCAM");
    const auto pApelido = pos.at("APELIDOESTAB");
    resultado.AcrescentarLinhas(todas.size(), [&](std::size_t i, std::vector<Variant>& v) {
        const auto& l = todas[i];
        const auto [saldo, percentual] =
            FecharOrcadoRealizado(kLadoOrcadoRealizadoGer, l.orcado, l.realizado);
        v[pCentro] = Variant(l.centro);
        v[pConta] = Variant(l.conta);
        v[pId] = l.id;
        v[pTipoConta] = Variant(l.tipoConta);
        v[pClassif] = Variant(l.classif);
        v[pDescr] = l.descr;
        v[pEstab] = Variant(l.estab);
        v[pData] = l.data;
        v[pOrcado] = Variant(fw::RoundValor(l.orcado, 2));
        v[pRealizado] = Variant(fw::RoundValor(l.realizado, 2));
        v[pPercentual] = Variant(percentual);
        v[pSaldo] = Variant(fw::RoundValor(saldo, 2));
        v[pTipo] = Variant(l.tipo);
        if (agrupar && l.estab != 0)
            if (const auto it = apelidos.find(l.estab); it != apelidos.end())
                v[pApelido] = Variant(it->second);
    });
    resultado.EnableControls();
    resultado.First();
}

static const fw::RegistrarClasse<TVornDPGerarSaldoOrcGer> regDPGerarSaldoOrcGer{
    kClasseDPGerarSaldoOrcGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarSaldoOrcGer, kClasseDPGerarSaldoOrcGer)};

} // namespace vorn
