// The field events of the journal-entry module: currency conversion between the national and the foreign
// value, the quotation proposal, the transaction number kept in step, the IFRS origins from the date, the
// programmed entries, and what the strategy does with a changed field.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbEstadoCampos_U.h"
#include "entries/journal/VornLctoCtbMoeda_U.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/TnUtilControleLctoPadrao.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Formato.h"
#include "framework/dm/TnControleFieldsManutencaoTela.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>

namespace vorn {
namespace {

constexpr const char* kMsgValorNaoFechaCampos =
    "O valor em Real não esta fechando com o valor da moeda Estrangeira!";

std::optional<fw::Decimal> DecimalDoCampoCampos(const fw::TnField& campo) {
    if (campo.IsNull()) return std::nullopt;
    return campo.AsDecimal();
}

TnValoresMoedaLctoCtb ValoresMoedaCampos(fw::TnClientDataSet& ds) {
    return {DecimalDoCampoCampos(ds.FieldByName("VALORLCTOCTB")),
            DecimalDoCampoCampos(ds.FieldByName("COTACAOMOEDA")),
            DecimalDoCampoCampos(ds.FieldByName("VALORLCTOMOEDA"))};
}

// Writes what a currency exit decided; a national value that would replace a different one is asked first.
void AplicarEfeitoMoedaCampos(fw::TnClientDataSet& ds, const TnEfeitoMoedaLctoCtb& efeito) {
    if (efeito.ValorLctoMoeda) fw::GravarAutomatico(ds.FieldByName("VALORLCTOMOEDA"), *efeito.ValorLctoMoeda);
    if (efeito.ValorLctoCtb) fw::GravarAutomatico(ds.FieldByName("VALORLCTOCTB"), *efeito.ValorLctoCtb);
    if (!efeito.ValorLctoCtbProposto) return;
    auto& nacional = ds.FieldByName("VALORLCTOCTB");
    const auto texto = fmt::format("{}\r\nDeseja trocar o valor em Real de {} para {}?",
                                   kMsgValorNaoFechaCampos, fw::FormatFloat("#,##0.00", nacional.AsDecimal()),
                                   fw::FormatFloat("#,##0.00", *efeito.ValorLctoCtbProposto));
    if (fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "TrocarValorLctoCtbPelaMoeda") ==
        0)
        fw::GravarAutomatico(nacional, *efeito.ValorLctoCtbProposto);
}

} // namespace

TnEstadoCamposLctoCtb& TVornDMLctoCtb::EstadoCampos() {
    if (!FEstadoCampos) FEstadoCampos = std::make_shared<TnEstadoCamposLctoCtb>(GetSessao());
    return *FEstadoCampos;
}

void TVornDMLctoCtb::LigarEventosCamposLctoCtb() {
    auto& ds = CDS();
    auto& estado = EstadoCampos();
    // The row before an edit or a delete, for the balances and the difference panel after it.
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [&estado] {
        estado.Pendente = TnEstadoCamposLctoCtb::Operacao::Inclusao;
        estado.Antes = {};
    });
    fw::DepoisDoEvento(ds, fw::Evento::AfterEdit, [&estado, &ds] {
        estado.Pendente = TnEstadoCamposLctoCtb::Operacao::Alteracao;
        estado.Antes = TnMapLctoCtb::Ler(ds);
    });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [&estado, &ds] {
        estado.Pendente = TnEstadoCamposLctoCtb::Operacao::Exclusao;
        estado.Antes = TnMapLctoCtb::Ler(ds);
    });
    fw::DepoisDoEvento(ds, fw::Evento::AfterCancel,
                       [&estado] { estado.Pendente = TnEstadoCamposLctoCtb::Operacao::Nenhuma; });
    // No date, no balance to show yet: on the rows read and on a new row, which is not calculated.
    const auto saldoSemData = [&ds] {
        if (!ds.FieldByName("DATALCTOCTB").IsNull()) return;
        for (const char* nome : {"VALORDEBITO", "VALORCREDITO"})
            if (auto* saldo = ds.FindField(nome)) saldo->SetValue(fw::Variant("R$ 0,00"));
    };
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, saldoSemData);
    fw::DepoisDoEvento(ds, fw::Evento::OnCalcFields, [this, &ds, saldoSemData] {
        saldoSemData();
        ControleEventosLctoCtb().nClientDataSetCalcFields(ds);
    });

    const auto aoAlterar = [&ds](const char* nome, std::function<void(fw::TnField&)> fn) {
        if (auto* campo = ds.FindField(nome))
            fw::DepoisDaAlteracao(*campo, [campo, fn = std::move(fn)] { fn(*campo); });
    };
    aoAlterar("CONTACTBDEB",
              [this](fw::TnField& f) { ControleEventosLctoCtb().nClientDataSetCONTACTBChange(f); });
    aoAlterar("CONTACTBCRED",
              [this](fw::TnField& f) { ControleEventosLctoCtb().nClientDataSetCONTACTBChange(f); });
    aoAlterar("CODIGOHISTCTB",
              [this](fw::TnField& f) { ControleEventosLctoCtb().nClientDataSetCODIGOHISTCTBChange(f); });
    aoAlterar("CODIGOLCTOPROG",
              [this](fw::TnField&) { ControleEventosLctoCtb().AtualizarGridLctosProgramados(); });
    aoAlterar("DATALCTOCTB", [this](fw::TnField&) {
        if (!EhImportacao()) ControleEventosLctoCtb().AtualizarGridLctosProgramados();
    });

    if (auto* chave = ds.FindField("CHAVELCTOCTB"))
        chave->SetOnSetText([this](fw::TnField& f, const std::string& texto) {
            ControleEventosLctoCtb().nClientDataSetCHAVELCTOCTBSetText(f, texto);
        });
    if (auto* trans = ds.FindField("TRANSCTB")) {
        trans->SetOnSetText([this](fw::TnField& f, const std::string& texto) {
            ControleEventosLctoCtb().nClientDataSetTRANSCTBSetText(f, texto);
        });
        // A new row shows its transaction is still to be numbered.
        trans->SetOnGetText([this](const fw::TnField& f, std::string& texto, bool) {
            if (f.IsNull() && ControleEventosLctoCtb().EhClientDataSetInsert())
                texto = "Nova...";
            else
                texto = f.IsNull() ? std::string() : std::to_string(f.AsInt64());
        });
    }
}

// ---- Currency ----

void TVornDMLctoCtb::EntrarCotacaoMoeda() {
    if (CDS().EmEdicao()) SugerirCotacaoMoeda();
}

void TVornDMLctoCtb::SugerirCotacaoMoeda() {
    fw::TnControleFieldsManutencaoTela::Controlar(*this, [this] {
        auto& ds = CDS();
        auto& cotacao = ds.FieldByName("COTACAOMOEDA");
        // A typed quotation is never replaced.
        if (!cotacao.IsNull()) return;
        const auto empresa = PegarCodigoEmpresa();
        auto& ctb = GetSessao().Servico<fw::TnUtilCtb>();
        ctb.SetCodigoEmpresa(empresa.IsNull() ? 0 : empresa.AsInt());
        const auto conta = [&ds](const char* nome) -> std::optional<std::int64_t> {
            const auto& f = ds.FieldByName(nome);
            if (f.IsNull()) return std::nullopt;
            return f.AsInt64();
        };
        const auto tipo = TipoCotacaoLctoCtb(ctb, conta("CONTACTBDEB"), conta("CONTACTBCRED"));
        if (tipo == fw::TTipoCotacaoConta::NaoSeAplica) return;
        auto& opcao = fw::ControleOpcaoMoedaFuncional(GetSessao());
        opcao.SetCodigoEmpresa(ds.FieldByName("CODIGOEMPRESA").AsInteger());
        opcao.SetCodigoEstab(ds.FieldByName("CODIGOESTAB").AsInteger());
        opcao.SetData(ds.FieldByName("DATALCTOCTB").AsData());
        const auto valor = opcao.GetCotacao().GetUltimaCotacaoValida(tipo);
        if (valor.IsZero()) return;
        fw::GravarAutomatico(cotacao, valor);
    });
}

void TVornDMLctoCtb::SairCotacaoMoeda() {
    auto& ds = CDS();
    if (!ds.EmEdicao()) return;
    AplicarEfeitoMoedaCampos(ds, vorn::SairCotacaoMoeda(ValoresMoedaCampos(ds)));
}

void TVornDMLctoCtb::SairValorLctoMoeda() {
    auto& ds = CDS();
    if (!ds.EmEdicao()) return;
    AplicarEfeitoMoedaCampos(ds, vorn::SairValorLctoMoeda(ValoresMoedaCampos(ds)));
}

void TVornDMLctoCtb::SairValorLctoCtb() {
    auto& ds = CDS();
    if (!ds.EmEdicao()) return;
    auto& opcao = fw::ControleOpcaoMoedaFuncional(GetSessao());
    opcao.SetCodigoEmpresa(ds.FieldByName("CODIGOEMPRESA").AsInteger());
    opcao.SetCodigoEstab(ds.FieldByName("CODIGOESTAB").AsInteger());
    opcao.SetData(ds.FieldByName("DATALCTOCTB").AsData());
    if (!opcao.GetUtilizaMoedaFunc()) return;
    const auto efeito = vorn::SairValorLctoCtb(ValoresMoedaCampos(ds));
    AplicarEfeitoMoedaCampos(ds, efeito);
    if (efeito.Divergente) fw::nShowMessage(kMsgValorNaoFechaCampos);
}

// ---- Date, transaction, establishment, programmed entry ----

void TVornDMLctoCtb::SairDataLctoCtb() {
    auto& ds = CDS();
    ChecarConfigurarCampo("DATALCTOCTB");
    if (!ds.EmEdicao()) return;
    auto& data = ds.FieldByName("DATALCTOCTB");
    const int empresa = ds.FieldByName("CODIGOEMPRESA").AsInteger();
    if (EhImportacao() && ControlaTransacaoLctoCtb()) {
        if (!OldTransDate().IsNull() && !data.IsNull() && data.AsData() != OldTransDate()) {
            const int resposta = fw::nMessageDlg(
                "Atenção, a data informada é diferente da data inicial da transação!\r\nDeseja cancelar ou "
                "criar uma nova transação?",
                fw::TipoDialogo::Confirmacao, {"Cancelar", "Criar Nova"}, "DataDiferenteDaTransacao");
            if (resposta == 0) fw::Abort();
            GetNextTransacao();
            fw::GravarAutomatico(ds.FieldByName("TRANSCTB"), TransacaoAtual());
            SetOldTransDate(data.AsData());
        } else if (OldTransDate().IsNull() && TransacaoAtual() != 0) {
            fw::GravarAutomatico(ds.FieldByName("TRANSCTB"), TransacaoAtual());
        }
    }
    // An IFRS adopter's entry in a reworked period, or on the option's date, takes its origin from it.
    if (!data.IsNull() && GetEhOptanteIFRS()) {
        auto& exercicio = fw::ControleExercicioSocialCtb();
        exercicio.SetCodigoEmpresa(empresa);
        auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
        ifrs.SetCodigoEmpresa(empresa);
        if (exercicio.GetSituacaoExercicio(data.AsData()) ==
            static_cast<int>(fw::SituacaoExercicio::Reelaborado))
            fw::GravarAutomatico(ds.FieldByName("CODIGOORIGLCTOCTB"), std::string("AA"));
        else if (data.AsData() == ifrs.GetDATAOPCAO())
            fw::GravarAutomatico(ds.FieldByName("CODIGOORIGLCTOCTB"), std::string("AI"));
    }
}

void TVornDMLctoCtb::SairTransCtb() {
    auto& ds = CDS();
    if (!ds.EmEdicao()) return;
    // Typing another number continues that transaction.
    const auto& trans = ds.FieldByName("TRANSCTB");
    const std::int64_t numero = trans.IsNull() ? 0 : trans.AsInt64();
    if (numero != TransacaoAtual()) SetTransacaoAtual(numero);
}

void TVornDMLctoCtb::SairCodigoLctoProg() {
    auto& ds = CDS();
    if (!ds.EmEdicao()) return;
    auto& codigo = ds.FieldByName("CODIGOLCTOPROG");
    if (codigo.IsNull())
        throw fw::EnField("CODIGOLCTOPROG", "O código do Lançamento Programado é Obrigatório");
    auto& controle = fw::ControleLctoPadrao(GetSessao());
    // While a programmed entry is being loaded line by line, the next line comes with the next row.
    if (controle.VerificarSequencia()) return;
    controle.LimparChaveOld();
    if (codigo.AsInteger() == 0) return;
    controle.SetCodigoEmpresa(ds.FieldByName("CODIGOEMPRESA").AsInteger());
    controle.SetCodigoLctoProg(codigo.AsInteger());
    controle.SetCdsLctoProg(ds);
    controle.VerificarCarregarDados();
}

} // namespace vorn
