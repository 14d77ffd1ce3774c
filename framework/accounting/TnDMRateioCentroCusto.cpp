#include "framework/accounting/TnDMRateioCentroCusto.h"

#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/RegrasRateioCentroCusto.h"
#include "framework/base/Formato.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/TnFrmVisual.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {
namespace {

constexpr const char* kEmpresaTnDMRateio = "CODIGOEMPRESA";
constexpr const char* kContaTnDMRateio = "CONTACTB";
constexpr const char* kCentroTnDMRateio = "CODIGOCENTROCUSTO";
constexpr int kAnaliticoTnDMRateio = 2;

} // namespace

void TnDMRateioCentroCusto::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    LigarChecagemAoGravar();
    auto& ds = CDS();
    DepoisDoEvento(ds, Evento::AfterInsert, [this] { DepoisDeInserir(); });
    DepoisDoEvento(ds, Evento::AfterScroll, [this] { AtualizarPainel(false); });
    for (const auto evento : {Evento::AfterInsert, Evento::AfterPost, Evento::AfterDelete})
        DepoisDoEvento(ds, evento, [this] { AtualizarPainel(true); });
}

void TnDMRateioCentroCusto::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    LigarChecagemAoGravar();
}

// The check runs inside the saving transaction, once this screen's rows are written: a failure undoes them.
void TnDMRateioCentroCusto::LigarChecagemAoGravar() {
    Provider().AfterApplyUpdates = [this](TnClientDataSet& ds) { ChecarTotaisGravados(ds); };
}

void TnDMRateioCentroCusto::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    auto& con = GetSessao().GetConexao();
    const auto empresa = ds.FieldByName(kEmpresaTnDMRateio).Value();
    const auto conta = ds.FieldByName(kContaTnDMRateio).Value();
    const auto centro = ds.FieldByName(kCentroTnDMRateio).Value();

    const auto dadosConta = LerContaRateio(con, empresa, conta);
    if (!dadosConta) throw EnField(kContaTnDMRateio, std::string(msg::VornSRatContaCtbInvalida));
    if (!ContaEmGrupoDeRateio(con, empresa, dadosConta->classificacao))
        throw EnField(kContaTnDMRateio, std::string(msg::VornSRatCenCustoRelGrupo));
    if (dadosConta->tipo != kAnaliticoTnDMRateio)
        throw EnField(kContaTnDMRateio, std::string(msg::VornSTipoContaInvalida));

    const auto tipoCentro = TipoCentroCusto(con, empresa, centro);
    if (!tipoCentro) throw EnField(kCentroTnDMRateio, std::string(msg::VornSCodigoCentroCustoInvalido));
    if (*tipoCentro != kAnaliticoTnDMRateio)
        throw EnField(kCentroTnDMRateio, std::string(msg::VornSTipoCentroCustoSintetico));

    const auto& campo = ds.FieldByName(CampoPercentual());
    const auto percentual = campo.IsNull() ? Decimal() : campo.Value().AsDecimal();
    if (percentual < PercentualMinimoRateio() || percentual > PercentualMaximoRateio())
        throw EnField(CampoPercentual(), std::string(msg::VornSRatCenCustoValPerc));
    const auto outros = TotalOutrasLinhas();
    if (outros + percentual > PercentualMaximoRateio())
        throw EnField(CampoPercentual(), MensagemTotalExcedido(outros));
}

// The form's status bar shows the current account's total, read again when the account changes and after
// each insert, post and delete.
void TnDMRateioCentroCusto::AtualizarPainel(bool mesmoSemMudarConta) {
    auto* form = GetSessao().Servico<FormulariosAbertos>().FormDe(*this);
    if (!form) return;
    auto& ds = CDS();
    const bool temLinha = ds.Active() && (ds.EmEdicao() || !ds.IsEmpty());
    const auto conta = temLinha ? ds.FieldByName(kContaTnDMRateio).Value() : Variant();
    const auto chave = conta.IsNull() ? std::string() : conta.AsString();
    if (!mesmoSemMudarConta && contaPainel_ == chave) return;
    contaPainel_ = chave;
    if (conta.IsNull() || conta.AsInt64() == 0) {
        form->SetStatusPanel(0, {});
        return;
    }
    const auto descricao = GetSessao().SQL().PegarValorCampo(
        "PLANOESPEC", "DESCRCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {ds.FieldByName(kEmpresaTnDMRateio).Value(), conta});
    form->SetStatusPanel(0, fmt::format("Percentual de Rateio: {} - {}  {}{}%", chave,
                                        descricao.IsNull() ? std::string() : descricao.AsString(),
                                        RotuloTotalPainel(), FormatFloat("##0.00", TotalConta())));
}

} // namespace fw
