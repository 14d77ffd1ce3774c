#include "core/cost_centre_budgets/VornConsultaOrcamentoBase_U.h"

#include "core/cost_centre_budgets/RegrasOrcadoRealizado.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <tuple>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

constexpr const char* kFormatoConsultaOrcamento = "##,###,##0.00;(##,###,##0.00)";

// One account (and cost centre) in one month's run.
struct MesConsultaOrcamento {
    Decimal orcado;
    Decimal realizado;
};
struct LinhaConsultaOrcamento {
    std::int64_t conta = 0;
    std::int64_t centro = 0;
    bool sintetica = false;
    std::string classif;
    std::string descr;
    std::map<int, MesConsultaOrcamento> meses; // by month number
};

fw::ItemParam ItemMesConsultaOrcamento(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = fw::TipoItemParam::MesAno,
            .dicionario = "DICDATAMESANO",
            .requerido = true};
}

} // namespace

fw::DeclaracaoProcesso DeclaracaoConsultaOrcamento(bool gerencial) {
    fw::DeclaracaoProcesso d{
        .caption = gerencial ? "Consulta dos Lançamentos Gerenciais" : "Consulta dos Lançamentos Contábeis",
        .itens = {fw::ItemEmpresaConsulta(),
                  fw::ItemFilialConsulta(),
                  ItemMesConsultaOrcamento("pDataInicialOrcado", "Data Inicial Orçado"),
                  ItemMesConsultaOrcamento("pDataFinalOrcado", "Data Final Orçado"),
                  ItemMesConsultaOrcamento("pDataInicialRealizado", "Data Inicial Realizado"),
                  ItemMesConsultaOrcamento("pDataFinalRealizado", "Data Final Realizado"),
                  {.alias = "pTipoOrcamento",
                   .caption = "Tipo Orçamento",
                   .tipo = fw::TipoItemParam::Inteiro,
                   .dicionario = "CODIGOTIPOORCAM",
                   .requerido = true},
                  {.alias = "pImprimirTipoConta",
                   .caption = "Tipo de Conta",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "0",
                   .requerido = true,
                   .listaValores = "Ambas=0;Sintetica=1;Analítica=2"},
                  fw::ItemSimNaoConsulta("pImprimirContaZerada",
                                         "Imprimir Contas com Orçamento e Valor Realizado Zerados"),
                  {.alias = "pListarValorAcumulado",
                   .caption = "Listar Valor Acumulado",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "0",
                   .requerido = true,
                   .listaValores = "Não acumular=0;Acumular nos Períodos=1;Acumular no último mês=2"}},
        // The month columns are laid out by each run.
        .resultados =
            {{.nome = "nClientDataSet",
              .campos = {{.nome = "TipoConta", .tipo = fw::TipoCampo::String, .tamanho = 1, .caption = "S"},
                         {.nome = "ClassifDescricao",
                          .tipo = fw::TipoCampo::String,
                          .tamanho = 80,
                          .caption = "Classificação/Descrição"}},
              .totaisGrade = false,
              .sinteticas = std::nullopt}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "30 Consultas",
                   .caption = gerencial ? "Orçamento Gerencial" : "Orçamento Contábil",
                   .ordem = gerencial ? 200 : 190}},
    };
    if (gerencial) {
        d.itens.push_back({.alias = "pListarClassifConta",
                           .caption = "Listar Classificação Conta",
                           .tipo = fw::TipoItemParam::SimNao,
                           .dicionario = "DICSIMNAO",
                           .padrao = "1",
                           .visivel = false});
        d.itens.push_back(
            {.alias = "pGrupoContaContabil", .caption = "Grupo Conta Contábil", .visivel = false});
        d.itens.push_back(
            {.alias = "pGrupoCentroCusto", .caption = "Grupo Centro de Custo", .visivel = false});
    }
    return d;
}

void ValidarDatasConsultaOrcamento(fw::TnDMPowerParam& processo) {
    const auto data = [&](const char* alias) {
        return processo.Param(alias).TentarData().value_or(fw::Data());
    };
    const auto iniOrc = data("pDataInicialOrcado");
    const auto fimOrc = data("pDataFinalOrcado");
    const auto iniReal = data("pDataInicialRealizado");
    const auto fimReal = data("pDataFinalRealizado");
    if (iniOrc > fimOrc) throw fw::EnParam("pDataInicialOrcado", std::string(fw::msg::VornSValidarData));
    if (fimReal < iniReal) throw fw::EnParam("pDataInicialRealizado", std::string(fw::msg::VornSValidarData));
    if (iniOrc.Ano() != fimOrc.Ano())
        throw fw::EnParam("pDataFinalOrcado", "O ano da data início e fim orçado deve ser o mesmo.");
    if (iniReal.Ano() != fimReal.Ano())
        throw fw::EnParam("pDataFinalRealizado", "O ano da data início e fim realizado deve ser o mesmo.");
}

std::string MesCampoOrcamento(int mes) {
    return fw::ExcluiAcentos(fw::MesExtenso(mes));
}

std::string MesCaptionOrcamento(int mes) {
    return fw::MesExtenso(mes);
}

TVornConsultaOrcamentoBase::TVornConsultaOrcamentoBase(fw::TnDMPowerParam& processo, bool gerencial)
    : processo_(processo), gerencial_(gerencial), periodos_(std::make_shared<std::vector<fw::Data>>()),
      cdsPeriodos_(std::make_unique<fw::TnClientDataSet>("CdsPeriodos")) {}

TVornConsultaOrcamentoBase::~TVornConsultaOrcamentoBase() = default;

void TVornConsultaOrcamentoBase::LerParametros() {
    const auto texto = [this](const char* alias) {
        return processo_.TemParam(alias) ? fw::Trim(processo_.Param(alias).GetAsString()) : std::string();
    };
    const auto data = [this](const char* alias) {
        return processo_.Param(alias).TentarData().value_or(fw::Data());
    };
    p_.codigoEmpresa = fw::InteiroOuZero(texto("pCodigoEmpresa"));
    p_.codigoEstab = texto("pCodigoEstab");
    p_.dataIniOrcado = data("pDataInicialOrcado");
    p_.dataFimOrcado = data("pDataFinalOrcado");
    p_.dataIniRealizado = data("pDataInicialRealizado");
    p_.dataFimRealizado = data("pDataFinalRealizado");
    p_.tipoOrcamento = fw::InteiroOuZero(texto("pTipoOrcamento"));
    p_.tipoConta = fw::InteiroOuZero(texto("pImprimirTipoConta"));
    p_.imprimirZerado = texto("pImprimirContaZerada") == "1";
    const int acumular = fw::InteiroOuZero(texto("pListarValorAcumulado"));
    p_.acumular = acumular == 1   ? TipoAcumularOrcamento::AcumularPeriodos
                  : acumular == 2 ? TipoAcumularOrcamento::AcumularUltimoMes
                                  : TipoAcumularOrcamento::NaoAcumular;
    p_.listarClassifConta = texto("pListarClassifConta") == "1";
    p_.grupoContaContabil = texto("pGrupoContaContabil");
    p_.grupoCentroCusto = texto("pGrupoCentroCusto");
}

void TVornConsultaOrcamentoBase::ConfigurarCampos(fw::TnClientDataSet& resultado) {
    resultado.Close();
    resultado.RemoverCampos();
    resultado.AddField("TipoConta", fw::TipoCampo::String, 1).SetDisplayLabel("S");
    resultado.AddField("ContaCtb", fw::TipoCampo::Largeint).SetVisible(false);
    if (gerencial_) resultado.AddField("CodigoCentroCusto", fw::TipoCampo::Largeint).SetVisible(false);
    resultado.AddField("ClassifConta", fw::TipoCampo::String, 50).SetVisible(false);
    resultado.AddField("ClassifDescricao", fw::TipoCampo::String, 80)
        .SetDisplayLabel("Classificação/Descrição");
    for (const auto data : *periodos_) {
        const auto mes = MesCampoOrcamento(data.Mes());
        const auto caption = MesCaptionOrcamento(data.Mes());
        for (const auto& [prefixo, rotulo] :
             {std::pair{"Orcado", "Orçado"}, std::pair{"Realizado", "Realizado"}, std::pair{"Saldo", "Saldo"},
              std::pair{"Percent", "% Realizado"}}) {
            auto& f = resultado.AddField(prefixo + mes, fw::TipoCampo::FMTBcd, 18, 2);
            // The browser draws no column bands: each column names its month.
            f.SetDisplayLabel(caption + " - " + rotulo);
            if (std::string_view(prefixo) != "Percent") f.SetDisplayFormat(kFormatoConsultaOrcamento);
        }
    }
    resultado.CreateDataSet();
    resultado.LogChanges(false);

    auto& per = *cdsPeriodos_;
    per.Close();
    per.RemoverCampos();
    for (const char* nome : {"ORDEM", "MES", "DESCRICAOCAMPO"})
        per.AddField(nome, fw::TipoCampo::String, 20);
    per.CreateDataSet();
    for (const auto data : *periodos_)
        for (const auto& [prefixo, rotulo] :
             {std::pair{"Orcado", "Orçado"}, std::pair{"Realizado", "Realizado"}, std::pair{"Saldo", "Saldo"},
              std::pair{"Percent", "% Realizado"}}) {
            per.Append();
            per.FieldByName("ORDEM").SetValue(Variant(prefixo + MesCampoOrcamento(data.Mes())));
            per.FieldByName("MES").SetValue(Variant(MesCampoOrcamento(data.Mes())));
            per.FieldByName("DESCRICAOCAMPO").SetValue(Variant(std::string(rotulo)));
            per.Post();
        }
}

void TVornConsultaOrcamentoBase::Executar(fw::TnClientDataSet& resultado) {
    LerParametros();
    periodos_->clear();
    if (p_.acumular == TipoAcumularOrcamento::AcumularUltimoMes) {
        periodos_->push_back(p_.dataFimOrcado);
    } else {
        for (int m = p_.dataIniOrcado.Mes(); m <= p_.dataFimOrcado.Mes(); ++m)
            periodos_->push_back(m == p_.dataIniOrcado.Mes() ? p_.dataIniOrcado
                                                             : fw::Data(p_.dataIniOrcado.Ano(), m, 1));
    }
    ConfigurarCampos(resultado);
    if (periodos_->empty()) return;

    // The months the bands add up, from the first budget or realised month to the last budget month, each
    // of its month only: the managerial side reads them all in one run, month by month; the accounting side
    // runs once per month.
    const int ano = p_.dataIniOrcado.Ano();
    const int primeiro =
        std::min(p_.dataIniOrcado.Mes(),
                 p_.dataIniRealizado.Ano() == ano ? p_.dataIniRealizado.Mes() : p_.dataIniOrcado.Mes());
    const int ultimo = p_.dataFimOrcado.Mes();
    std::map<std::pair<std::int64_t, std::int64_t>, LinhaConsultaOrcamento> linhas;
    std::vector<std::pair<std::int64_t, std::int64_t>> ordem;
    const auto ler = [&](fw::TnClientDataSet& r, int mesUnico) {
        const auto& fConta = r.FieldByName("CONTACTB");
        const auto* fCentro = gerencial_ ? &r.FieldByName("CODIGOCENTROCUSTO") : nullptr;
        const auto* fData = mesUnico == 0 ? &r.FieldByName("DATASALDO") : nullptr;
        const auto& fTipo = r.FieldByName("TIPOCONTA");
        const auto& fClassif = r.FieldByName("CLASSIFCONTA");
        const auto& fDescr = r.FieldByName("DESCRCONTA");
        const auto& fOrcado = r.FieldByName(gerencial_ ? "ORCADO" : "VALORORCADO");
        const auto& fRealizado = r.FieldByName(gerencial_ ? "REALIZADO" : "VALORREALIZADO");
        const auto valor = [](const fw::TnField& f) {
            const auto v = f.Value();
            return v.IsNull() ? Decimal() : v.AsDecimal();
        };
        for (r.First(); !r.Eof(); r.Next()) {
            const auto conta = fConta.AsInt64();
            const auto centro = fCentro ? fCentro->AsInt64() : 0;
            const int m = fData ? fData->Value().AsData().Mes() : mesUnico;
            auto [it, nova] = linhas.try_emplace({conta, centro});
            auto& l = it->second;
            if (nova) {
                ordem.emplace_back(conta, centro);
                l.conta = conta;
                l.centro = centro;
                const auto tipo = fTipo.Value();
                l.sintetica = !tipo.IsNull() && tipo.AsInt() == 1;
                const auto classif = fClassif.Value();
                const auto descr = fDescr.Value();
                l.classif = classif.IsNull() ? "" : classif.AsString();
                l.descr = descr.IsNull() ? "" : descr.AsString();
            }
            l.meses[m] = {valor(fOrcado), valor(fRealizado)};
        }
    };
    const auto rodar = [&](const fw::Data& inicio, const fw::Data& fim, int mesUnico) {
        processo_.VerificarCancelamento();
        auto dm = fw::CriarDMNovo(gerencial_ ? "TVornDPGerarSaldoOrcGer" : "TVornDPGerarSaldoOrc");
        auto& mes = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        mes.LimparParamsINI();
        std::vector<std::pair<std::string, std::string>> textos{
            {"pCodigoEmpresa", std::to_string(p_.codigoEmpresa)},
            {"pCodigoEstab", p_.codigoEstab},
            {"pRelacionarEstab", "0"},
            {"pCodigoMoeda", "0"}};
        if (gerencial_) {
            textos.insert(textos.end(), {{"pCodigoTipoOrcam", std::to_string(p_.tipoOrcamento)},
                                         {"pDataRealizado", inicio.ToISO()},
                                         {"pDataOrcamento", inicio.ToISO()},
                                         {"pDataFinalRealizado", fim.ToISO()},
                                         {"pDataFinalOrcamento", fim.ToISO()},
                                         {"pTipoMesclarPlano", "2"},
                                         {"pConsiderarFiltroLctoCtb", "1"},
                                         {"pClassifContaCtb", p_.grupoContaContabil},
                                         {"pClassifCentroCusto", p_.grupoCentroCusto},
                                         {"pCodigoIdioma", "0"},
                                         {"pMensal", "1"}});
        } else {
            textos.insert(textos.end(), {{"pTipoOrcamento", std::to_string(p_.tipoOrcamento)},
                                         {"pDataRealizadoInicial", inicio.ToISO()},
                                         {"pDataOrcamento", inicio.ToISO()},
                                         {"pDataRealizadoFinal", fim.ToISO()},
                                         {"pDataFinal", fim.ToISO()},
                                         {"pClassifConta", p_.grupoContaContabil}});
        }
        mes.AplicarTextos(textos);
        mes.Executar();
        ler(mes.Resultado("nClientDataSet"), mesUnico);
    };
    if (gerencial_) {
        rodar(fw::Data(ano, primeiro, 1), fw::Data(ano, ultimo, 1).UltimoDiaMes(), 0);
    } else {
        for (int m = primeiro; m <= ultimo; ++m) {
            const fw::Data inicio(ano, m, 1);
            rodar(inicio, inicio.UltimoDiaMes(), m);
        }
    }

    const auto noRealizado = [this](fw::Data d) {
        return d.PrimeiroDiaMes() >= p_.dataIniRealizado.PrimeiroDiaMes() &&
               d.PrimeiroDiaMes() <= p_.dataFimRealizado;
    };
    const bool acumula = p_.acumular != TipoAcumularOrcamento::NaoAcumular;
    resultado.DisableControls();
    for (const auto& chave : ordem) {
        const auto& l = linhas.at(chave);
        if (p_.tipoConta != 0 && (p_.tipoConta == 1) != l.sintetica) continue;
        bool listada = false;
        for (const auto data : *periodos_) {
            const int m = data.Mes();
            // The band's month row: that month alone, or everything since the first month.
            std::optional<MesConsultaOrcamento> band;
            for (const auto& [k, v] : l.meses) {
                if (k > m || (!acumula && k != m)) continue;
                if (!band) band.emplace();
                if (k >= p_.dataIniOrcado.Mes()) band->orcado += v.orcado;
                if (fw::Data(ano, k, 1) >= p_.dataIniRealizado.PrimeiroDiaMes())
                    band->realizado += v.realizado;
            }
            if (!band || (!p_.imprimirZerado && band->orcado.IsZero())) continue;
            if (!listada) {
                resultado.Append();
                resultado.FieldByName("TipoConta").SetValue(Variant(l.sintetica ? "S" : ""));
                resultado.FieldByName("ContaCtb").SetValue(Variant(l.conta));
                if (gerencial_) {
                    resultado.FieldByName("CodigoCentroCusto").SetValue(Variant(l.centro));
                    resultado.FieldByName("ClassifConta").SetValue(Variant(l.classif));
                }
                resultado.FieldByName("ClassifDescricao")
                    .SetValue(Variant(p_.listarClassifConta ? l.classif + "  " + l.descr : l.descr));
                listada = true;
            } else {
                resultado.Edit();
            }
            const auto& orc = band->orcado;
            const auto real = noRealizado(data) ? band->realizado : Decimal();
            const auto [saldo, percentual] = FecharOrcadoRealizado(
                gerencial_ ? kLadoOrcadoRealizadoGer : kLadoOrcadoRealizadoCtb, orc, real);
            const auto mes = MesCampoOrcamento(m);
            resultado.FieldByName("Orcado" + mes).SetValue(Variant(fw::RoundValor(orc, 2)));
            resultado.FieldByName("Realizado" + mes).SetValue(Variant(fw::RoundValor(real, 2)));
            resultado.FieldByName("Saldo" + mes).SetValue(Variant(fw::RoundValor(saldo, 2)));
            resultado.FieldByName("Percent" + mes).SetValue(Variant(percentual));
            resultado.Post();
        }
    }
    resultado.EnableControls();
    resultado.SetIndexFieldNames("ClassifDescricao");
    resultado.First();
}

} // namespace vorn
