#include "core/cost_centre_budgets/VornDPGerarSaldoOrc_U.h"

#include "core/cost_centre_budgets/CotacaoOrcamento.h"
#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "core/cost_centre_budgets/RegrasOrcadoRealizado.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/TnParamMapper.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <set>
#include <tuple>
#include <unordered_map>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPGerarSaldoOrc = "TVornDPGerarSaldoOrc";
constexpr const char* kMotorDPGerarSaldoOrc = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kTagMotorDPGerarSaldoOrc = "OrcCtb";
constexpr int kSinteticaDPGerarSaldoOrc = 1;

fw::ItemParam DataDPGerarSaldoOrc(std::string alias, std::string caption, std::string hint) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = TipoItemParam::Data,
            .dicionario = "DICDATA"};
}

fw::ItemParam SaidaDPGerarSaldoOrc(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::SimNao,
            .dicionario = "DICSIMNAO",
            .padrao = "0",
            .salvar = false};
}

// The framework's conversion currency, captioned by its dictionary entry.
fw::ItemParam MoedaDPGerarSaldoOrc() {
    auto item = fw::ItemMoedaSaldo({});
    item.dicionario = "CODIGOMOEDA";
    return item;
}

const fw::DeclaracaoProcesso kDeclDPGerarSaldoOrc{
    .caption = "Gerar Saldo Orçamento Contábil",
    .itens = {{.alias = "pCodigoEmpresa",
               .hint = "Informe apenas um código empresa",
               .tipo = TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA"},
              {.alias = "pCodigoEstab",
               .hint = "Informe o filtro inclusion das filiais",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB"},
              {.alias = "pClassifConta",
               .caption = "Classificação",
               .hint = "Informe o filtro pela classificação inclusion",
               .tipo = TipoItemParam::Texto},
              {.alias = "pTipoOrcamento",
               .caption = "Tipo de Orçamento",
               .hint = "Informe o filtro para tipo de orçamento inclusion",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOTIPOORCAM"},
              DataDPGerarSaldoOrc("pDataOrcamento", "Data Orçamento",
                                  "Informe a data do orçamento do filtro"),
              DataDPGerarSaldoOrc("pDataRealizadoInicial", "Data Realizado Inicial",
                                  "Informe a data realizado do filtro"),
              DataDPGerarSaldoOrc("pDataRealizadoFinal", "Data Realizado Final",
                                  "Informe a data realizado do filtro"),
              MoedaDPGerarSaldoOrc(),
              {.alias = "pRelacionarEstab",
               .caption = "Relacionar Filiais",
               .hint = "Informe se os valores serão agrupados por filial",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0"},
              {.alias = "pTipoConverter",
               .caption = "Tipo de Conversão",
               .hint = "Informe o tipo de conversão, Zero para manter em Real",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .listaValores = "Real=0;OutraMoeda=1"},
              SaidaDPGerarSaldoOrc("pUsouValorCotacaoInvalida", "Usou Valor Cotação Inválida"),
              SaidaDPGerarSaldoOrc("pImplSaldoMoedaInvalida", "Implantação de Saldo em Moeda Inválida"),
              DataDPGerarSaldoOrc("pDataFinal", "Data Final", "Informe a data Final")},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "CLASSIFCONTA", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
               {.nome = "TIPOCONTA", .tipo = TipoCampo::Smallint, .caption = "Tipo Conta"},
               {.nome = "DESCRCONTA", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Filial"},
               {.nome = "CODIGOTIPOORCAM", .tipo = TipoCampo::Smallint, .caption = "Tipo Orçamento"},
               fw::CampoValorResultado("VALORORCADO", "Valor Orçado"),
               fw::CampoValorResultado("VALORREALIZADO", "Valor Realizado"),
               fw::CampoValorResultado("SALDO", "Saldo"),
               fw::CampoValorResultado("PERCENTUAL", "Percentual"),
               {.nome = "APELIDOESTAB",
                .tipo = TipoCampo::String,
                .tamanho = 10,
                .caption = "Apelido Filial"},
               {.nome = "SINTFILIAL", .tipo = TipoCampo::Integer, .caption = "Sintética por Filial"}},
          .totaisGrade = false}},
    .menus = {{.categoria = "Processos",
               .caption = "Gerar Saldo Orçamento Contábil",
               .controlaDireito = false}},
};

struct ContaDPGerarSaldoOrc {
    int tipo = 0;
    std::string classif;
    std::string descr;
};

// The panel as a run reads it: a number the text does not hold reads as 0, a date as none.
struct ParamsDPGerarSaldoOrc {
    int CodigoEmpresa = 0;
    int TipoConverter = 0;
    int CodigoMoeda = 0;
    std::string RelacionarEstab;
    std::string ClassifConta;
    fw::Data DataOrcamento;
    fw::Data DataRealizadoInicial;
    fw::Data DataRealizadoFinal;
    fw::Data DataFinal;
    static constexpr fw::ParamMapa<ParamsDPGerarSaldoOrc> kParams[] = {
        {"pCodigoEmpresa", &ParamsDPGerarSaldoOrc::CodigoEmpresa},
        {"pTipoConverter", &ParamsDPGerarSaldoOrc::TipoConverter},
        {"pCodigoMoeda", &ParamsDPGerarSaldoOrc::CodigoMoeda},
        {"pRelacionarEstab", &ParamsDPGerarSaldoOrc::RelacionarEstab},
        {"pClassifConta", &ParamsDPGerarSaldoOrc::ClassifConta},
        {"pDataOrcamento", &ParamsDPGerarSaldoOrc::DataOrcamento},
        {"pDataRealizadoInicial", &ParamsDPGerarSaldoOrc::DataRealizadoInicial},
        {"pDataRealizadoFinal", &ParamsDPGerarSaldoOrc::DataRealizadoFinal},
        {"pDataFinal", &ParamsDPGerarSaldoOrc::DataFinal},
    };
};

// The chart rows the classification filter keeps (with everything below a synthetic row kept), by account.
std::unordered_map<std::int64_t, ContaDPGerarSaldoOrc> PlanoDPGerarSaldoOrc(fw::Conexao& con, int empresa,
                                                                            const std::string& filtro) {
    const auto rs = fw::ExecutarSQL(con,
                                    "select CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA from PLANOESPEC "
                                    "where CODIGOEMPRESA = :pEmpresa",
                                    {Variant(empresa)});
    std::unordered_map<std::int64_t, ContaDPGerarSaldoOrc> plano;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        plano[rs->Valor(i, 0).AsInt64()] = {
            .tipo = rs->Valor(i, 1).IsNull() ? 0 : rs->Valor(i, 1).AsInt(),
            .classif = rs->Valor(i, 2).IsNull() ? "" : rs->Valor(i, 2).AsString(),
            .descr = rs->Valor(i, 3).IsNull() ? "" : rs->Valor(i, 3).AsString()};
    if (filtro.empty()) return plano;
    std::vector<std::pair<std::string, std::string>> itens;
    try {
        itens = fw::ParseIntervalo(filtro, fw::TipoFiltro::Texto);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pClassifConta", e.what());
    }
    const auto noFiltro = [&](const std::string& c) {
        return std::ranges::any_of(itens, [&](const auto& i) { return c >= i.first && c <= i.second; });
    };
    std::vector<std::string> grupos;
    for (const auto& [conta, c] : plano)
        if (noFiltro(c.classif) && c.tipo == kSinteticaDPGerarSaldoOrc) grupos.push_back(c.classif);
    std::erase_if(plano, [&](const auto& par) {
        const auto& c = par.second.classif;
        return !noFiltro(c) &&
               std::ranges::none_of(grupos, [&](const std::string& g) { return c.starts_with(g); });
    });
    return plano;
}

} // namespace

TVornDPGerarSaldoOrc::TVornDPGerarSaldoOrc(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPGerarSaldoOrc) {}

void TVornDPGerarSaldoOrc::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Param("pUsouValorCotacaoInvalida").SetValue("0");
    Param("pImplSaldoMoedaInvalida").SetValue("0");
    const auto params = fw::TnParamMapper::MapearParams<ParamsDPGerarSaldoOrc>(Painel());
    const int empresa = params.CodigoEmpresa;
    const auto dataOrcamento = params.DataOrcamento;
    const auto realInicial = params.DataRealizadoInicial;
    const auto realFinal = params.DataRealizadoFinal;
    const auto dataFinal = params.DataFinal;
    const bool agrupar = params.RelacionarEstab == "1";
    const int conversao = params.TipoConverter;
    const int moeda = conversao != 0 ? params.CodigoMoeda : 0;

    auto& resultado = Resultado("nClientDataSet");
    resultado.EmptyDataSet();
    resultado.LogChanges(false);
    if (empresa == 0 || dataOrcamento.IsNull() || realInicial.IsNull()) return;
    GetSessao().ExigirEmpresa(empresa);
    auto& con = GetSessao().GetConexao();
    const auto apelidos =
        agrupar ? ApelidosOrcadoRealizado(con, empresa) : std::unordered_map<int, std::string>{};
    CotacaoOrcamento cotacao(con, moeda);
    const auto plano = PlanoDPGerarSaldoOrc(con, empresa, params.ClassifConta);
    const auto invertidas = ContasInvertidasOrcadoRealizado(con, empresa);
    const auto tipos =
        TiposOrcadoRealizado(con, empresa, Param("pTipoOrcamento").GetAsString(), "pTipoOrcamento");

    // The realised rows, copied out of the engine before it is freed.
    struct Realizado {
        std::int64_t conta = 0;
        int estab = 0;
        Decimal movimento;
        Variant sintFilial;
    };
    std::vector<Realizado> realizados;
    {
        auto& motor =
            fw::CriarDMComo<fw::TnDMPowerParam>(kMotorDPGerarSaldoOrc, nullptr, kTagMotorDPGerarSaldoOrc);
        struct Destruir {
            ~Destruir() { fw::DestruirDM(kMotorDPGerarSaldoOrc, kTagMotorDPGerarSaldoOrc); }
        } destruir;
        motor.LimparParamsINI();
        motor.AplicarTextos(
            {{"pCodigoEmpresa", std::to_string(empresa)},
             {"pCodigoEstab", Param("pCodigoEstab").GetAsString()},
             {"pContaCtb", " "},
             {"pClassifConta", Param("pClassifConta").GetAsString()},
             {"pDataInicial", realInicial.PrimeiroDiaMes().ToISO()},
             {"pDataFinal", (realFinal.IsNull() ? realInicial : realFinal).UltimoDiaMes().ToISO()},
             {"pCodigoMoeda", conversao == 1 && moeda != 0 ? std::to_string(moeda) : "0"},
             {"pRelacionarEstab", agrupar ? "1" : "0"},
             {"pTipoAgruparData", "0"},
             {"pTotalizarSintetica", "1"},
             {"pConsiderarFiltroLctoCtb", "1"}});
        motor.Executar();
        auto& r = motor.Resultado("nClientDataSet");
        for (r.First(); !r.Eof(); r.Next()) {
            const auto mov = r.FieldByName("MOVIMENTO").Value();
            const auto estab = r.FieldByName("CODIGOESTAB").Value();
            realizados.push_back({.conta = r.FieldByName("CONTACTB").AsInt64(),
                                  .estab = estab.IsNull() ? 0 : estab.AsInt(),
                                  .movimento = mov.IsNull() ? Decimal() : mov.AsDecimal(),
                                  .sintFilial = r.FieldByName("SINTFILIAL").Value()});
        }
        Param("pUsouValorCotacaoInvalida").SetValue(motor.Param("pUsouValorCotacaoInvalida").GetAsString());
        Param("pImplSaldoMoedaInvalida").SetValue(motor.Param("pImplSaldoMoedaInvalida").GetAsString());
    }

    // Budget totals by (type, account, establishment or 0).
    std::vector<Variant> valoresOrc{Variant(empresa), Variant(moeda), Variant(dataOrcamento)};
    std::string condicaoData = " and DATAORCAM = :pDataOrcamento";
    if (!dataFinal.IsNull()) {
        condicaoData = " and DATAORCAM between :pDataOrcamento and :pDataFinal";
        valoresOrc.emplace_back(dataFinal);
    }
    auto filtroOrc = FiltroSelecaoOrcamento("CODIGOESTAB", Param("pCodigoEstab").GetAsString(),
                                            "pCodigoEstab", valoresOrc);
    filtroOrc += FiltroSelecaoOrcamento("CODIGOTIPOORCAM", Param("pTipoOrcamento").GetAsString(),
                                        "pTipoOrcamento", valoresOrc);
    const auto orcRs =
        fw::ExecutarSQL(con,
                        "select CODIGOESTAB, CODIGOTIPOORCAM, CONTACTB, VALORORCAM from ORCAMENTOCTB where "
                        "CODIGOEMPRESA = :pEmpresa and CODIGOMOEDA = :pMoeda" +
                            condicaoData + filtroOrc,
                        valoresOrc);
    std::map<std::tuple<int, std::int64_t, int>, Decimal> orcamento;
    for (std::size_t i = 0; i < orcRs->RecordCount(); ++i) {
        auto valor = orcRs->Valor(i, 3).IsNull() ? Decimal() : orcRs->Valor(i, 3).AsDecimal();
        if (conversao == 1 && cotacao.Converte()) {
            valor = cotacao.Converter(valor, dataOrcamento);
            if (cotacao.UsouCotacaoAnterior()) Param("pUsouValorCotacaoInvalida").SetValue("1");
        }
        const auto conta = orcRs->Valor(i, 2).AsInt64();
        if (invertidas.contains(conta)) valor = -valor;
        orcamento[{orcRs->Valor(i, 1).AsInt(), conta, agrupar ? orcRs->Valor(i, 0).AsInt() : 0}] += valor;
    }
    if (orcamento.empty()) return;

    // Result rows: every realised row once per budget type.
    struct Linha {
        std::int64_t conta;
        int estab;
        int tipo;
        const ContaDPGerarSaldoOrc* conta_;
        Decimal orcado;
        Decimal realizado;
        Variant sintFilial;
    };
    std::vector<Linha> linhas;
    std::map<std::tuple<int, std::int64_t, int>, std::size_t> porChave;
    for (const int tipo : tipos) {
        for (const auto& r : realizados) {
            const auto it = plano.find(r.conta);
            porChave.emplace(std::tuple{tipo, r.conta, r.estab}, linhas.size());
            linhas.push_back({r.conta,
                              r.estab,
                              tipo,
                              it == plano.end() ? nullptr : &it->second,
                              {},
                              r.movimento,
                              r.sintFilial});
        }
    }
    std::set<std::string> sinteticas;
    for (const auto& [conta, c] : plano)
        if (c.tipo == kSinteticaDPGerarSaldoOrc) sinteticas.insert(c.classif);
    std::map<std::tuple<std::string, int, int>, Decimal> totais;
    const auto totalizar = [&](const Linha& l, int estab, const Decimal& v) {
        auto c = l.conta_ ? l.conta_->classif : std::string();
        while (!c.empty()) {
            if (sinteticas.contains(c)) totais[{c, estab, l.tipo}] += v;
            auto acima = fw::RetirarUltimoNivelClassificacao(c);
            if (acima.size() >= c.size()) break;
            c = std::move(acima);
        }
    };
    for (const auto& [chave, soma] : orcamento) {
        const auto& [tipo, conta, estab] = chave;
        if (const auto it = porChave.find({tipo, conta, estab}); it != porChave.end()) {
            linhas[it->second].orcado = soma;
            totalizar(linhas[it->second], estab, soma);
        }
        if (agrupar)
            if (const auto it = porChave.find({tipo, conta, 0}); it != porChave.end()) {
                linhas[it->second].orcado += soma;
                totalizar(linhas[it->second], 0, soma);
            }
    }

    std::ranges::sort(linhas, {}, [](const Linha& l) { return std::tuple{l.tipo, l.conta, l.estab}; });
    resultado.DisableControls();
    for (auto& l : linhas) {
        const bool sintetica = l.conta_ && l.conta_->tipo == kSinteticaDPGerarSaldoOrc;
        if (sintetica) {
            const auto it = totais.find({l.conta_->classif, l.estab, l.tipo});
            l.orcado = it == totais.end() ? Decimal() : it->second;
        }
        const auto [saldo, percentual] =
            FecharOrcadoRealizado(kLadoOrcadoRealizadoCtb, l.orcado, l.realizado);
        resultado.Append();
        resultado.FieldByName("CONTACTB").SetValue(Variant(l.conta));
        resultado.FieldByName("CLASSIFCONTA").SetValue(Variant(l.conta_ ? l.conta_->classif : ""));
        resultado.FieldByName("TIPOCONTA").SetValue(Variant(l.conta_ ? l.conta_->tipo : 0));
        resultado.FieldByName("DESCRCONTA").SetValue(Variant(l.conta_ ? l.conta_->descr : ""));
        resultado.FieldByName("CODIGOESTAB").SetValue(Variant(l.estab));
        resultado.FieldByName("CODIGOTIPOORCAM").SetValue(Variant(l.tipo));
        resultado.FieldByName("VALORORCADO").SetValue(Variant(fw::RoundValor(l.orcado, 2)));
        resultado.FieldByName("VALORREALIZADO").SetValue(Variant(fw::RoundValor(l.realizado, 2)));
        resultado.FieldByName("SALDO").SetValue(Variant(fw::RoundValor(saldo, 2)));
        resultado.FieldByName("PERCENTUAL").SetValue(Variant(percentual));
        if (agrupar && l.estab != 0)
            if (const auto it = apelidos.find(l.estab); it != apelidos.end())
                resultado.FieldByName("APELIDOESTAB").SetValue(Variant(it->second));
        resultado.FieldByName("SINTFILIAL").SetValue(l.sintFilial);
        resultado.Post();
    }
    resultado.EnableControls();
    resultado.SetIndexFieldNames("CODIGOTIPOORCAM;CONTACTB;CODIGOESTAB");
    resultado.First();
}

static const fw::RegistrarClasse<TVornDPGerarSaldoOrc> regDPGerarSaldoOrc{
    kClasseDPGerarSaldoOrc, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarSaldoOrc, kClasseDPGerarSaldoOrc)};

} // namespace vorn
