#include "core/sped_ecd/VornDPImportacaoECDRelacConta_U.h"

#include "core/sped_ecd/EtapaAvulsaImportacaoECD.h"
#include "core/sped_ecd/VornImportacaoECDFuncoes_U.h"
#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"
#include "core/sped_ecd/VornImportacaoECDSql_U.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnUtilRequestTemp.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace vorn::ecd {
namespace {

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDPImportacaoECDRelacConta = "TVornDPImportacaoECDRelacConta";
constexpr const char* kGradeImportacaoECDRelacConta = "cdsRelacionamento";
constexpr const char* kAlteracoesImportacaoECDRelacConta =
    "Existem alterações pendentes. Deseja gravar as mesmas?";

fw::CampoResultado OcultoImportacaoECDRelacConta(const char* nome, TipoCampo tipo, int tamanho = 0) {
    return {.nome = nome, .tipo = tipo, .tamanho = tamanho};
}

const fw::DeclaracaoProcesso kDeclDPImportacaoECDRelacConta{
    .caption = "Relacionar Plano de Contas",
    .itens = {{.alias = "pTeveAlteracao",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .visivel = false,
               .salvar = false},
              ItemNumeroImportacaoECD(),
              // Run alone, the relations are suggested by description when asked.
              {.alias = "pSugerirRelacionamento",
               .caption = "Sugerir Relacionamento",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .visivel = false,
               .salvar = false}},
    .resultados =
        {{.nome = kGradeImportacaoECDRelacConta,
          .campos =
              {OcultoImportacaoECDRelacConta("CodigoEmpresa", TipoCampo::Integer),
               OcultoImportacaoECDRelacConta("CodigoEstab", TipoCampo::Integer),
               OcultoImportacaoECDRelacConta("Ordem", TipoCampo::Integer),
               OcultoImportacaoECDRelacConta("Nivel", TipoCampo::Float),
               {.nome = "Cod_Cta", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Conta Arquivo"},
               {.nome = "Cod_Cta_Sup",
                .tipo = TipoCampo::String,
                .tamanho = 100,
                .caption = "Conta Superior"},
               {.nome = "Ind_Cta", .tipo = TipoCampo::String, .tamanho = 1, .caption = "S/A"},
               {.nome = "Cta", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Descrição Arquivo"},
               OcultoImportacaoECDRelacConta("Classificacao", TipoCampo::String, 30),
               OcultoImportacaoECDRelacConta("NaturezaConta", TipoCampo::Integer),
               {.nome = "ContaCtb",
                .caption = "Nova Conta",
                .dicionario = "CONTACTB",
                .camposLigacao = "CodigoEmpresa;ContaCtb"},
               OcultoImportacaoECDRelacConta("Operacao", TipoCampo::Integer),
               OcultoImportacaoECDRelacConta("Cod_Agl", TipoCampo::String, 50),
               OcultoImportacaoECDRelacConta("ControleStyle", TipoCampo::Integer),
               OcultoImportacaoECDRelacConta("ContaCtbOriginal", TipoCampo::Float),
               OcultoImportacaoECDRelacConta("CODIGOPADRAO", TipoCampo::Float),
               OcultoImportacaoECDRelacConta("GravouPlanoEspec", TipoCampo::Integer)},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "ActSalvarProcesso",
                                        .perguntaFechar = kAlteracoesImportacaoECDRelacConta}}},
    .menus = {{.categoria = "90 Arquivos",
               .caption = "Importar ECD - SPED Contábil - Relacionamento",
               .ordem = 16,
               .controlaDireito = false,
               .classeAreaTrabalho = "TVornDPWizardImportacaoECD"}},
};

constexpr const char* kOcultosImportacaoECDRelacConta[] = {
    "CodigoEmpresa", "CodigoEstab",      "Ordem",        "Nivel",
    "Classificacao", "NaturezaConta",    "Operacao",     "Cod_Agl",
    "ControleStyle", "ContaCtbOriginal", "CODIGOPADRAO", "GravouPlanoEspec"};

double NumeroImportacaoECDRelacConta(const Variant& v) {
    return v.IsNull() ? 0 : v.AsDouble();
}

double NumeroImportacaoECDRelacConta(const fw::TnField& f) {
    return NumeroImportacaoECDRelacConta(f.Value());
}

// The grid's forced rules: what saving does with the row and how it is shown.
void RegrasImportacaoECDRelacConta(fw::TnClientDataSet& ds) {
    const double conta = NumeroImportacaoECDRelacConta(ds.FieldByName("ContaCtb"));
    const double original = NumeroImportacaoECDRelacConta(ds.FieldByName("ContaCtbOriginal"));
    const int operacao = conta != original && (original == 0 || conta != 0) ? 1 : 2;
    fw::GravarAutomatico(ds.FieldByName("Operacao"), Variant(operacao));
    const auto tipo = ds.FieldByName("Ind_Cta").AsString();
    fw::GravarAutomatico(ds.FieldByName("ControleStyle"), Variant(conta == 0 && tipo == "2" ? 0
                                                                  : tipo == "1"             ? 1
                                                                                            : 2));
}

std::string DataImportacaoECDRelacConta(fw::Data d) {
    return fmt::format("{:02}/{:02}/{:04}", d.Dia(), d.Mes(), d.Ano());
}

} // namespace

TVornDPImportacaoECDRelacConta::TVornDPImportacaoECDRelacConta(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPImportacaoECDRelacConta) {}

fw::TnClientDataSet& TVornDPImportacaoECDRelacConta::Relacionamento() const {
    return Resultado(kGradeImportacaoECDRelacConta);
}

void TVornDPImportacaoECDRelacConta::SetControl(fw::IWizardControl* controle) {
    FWizardControl = controle;
}

// In the wizard the step works as it is shown and left; run alone it loads, suggests when asked, and moves
// on as the wizard's next button does.
std::string TVornDPImportacaoECDRelacConta::GetFormClass() const {
    return "TVornFPImportacaoECDRelacConta";
}

void TVornDPImportacaoECDRelacConta::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (FWizardControl) return;
    ExecutarImportacaoAvulsaECD(*this, FWizardControl, [this] {
        Carregar();
        if (Param("pSugerirRelacionamento").GetAsString() == "1") SugerirRelacionamento();
        DoNextItem();
    });
}

void TVornDPImportacaoECDRelacConta::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    auto& grade = Relacionamento();
    for (const char* oculto : kOcultosImportacaoECDRelacConta)
        grade.FieldByName(oculto).SetVisible(false);
    ImportacaoECDFactory()->DataSetECD(grade)->CamposSomenteLeitura(false);
    if (auto* salvar = FindAction("ActSalvarProcesso")) {
        salvar->SetCaption("Salvar");
        salvar->SetOnExecute([this](fw::TnAction&) { Salvar(); });
    }
    if (auto* cancelar = FindAction("ActCancelarProcesso"))
        cancelar->SetOnExecute([this](fw::TnAction&) { Descartar(); });
    auto& sugerir = AddAction("nActSugerirRelacionamento", "Sugerir Relacionamento",
                              [this](fw::TnAction&) { SugerirRelacionamento(); });
    sugerir.SetHint("Sugerir Relacionamento");
    sugerir.SetImageIndex(21);
    sugerir.SetAtalho("Ctrl+Alt+S");
    sugerir.SetControlaDireito(false);
    auto& irmas = AddAction("nActReplicarParaContasIrmas", "Duplicar Irmãs",
                            [this](fw::TnAction&) { ReplicarParaContasIrmas(); });
    irmas.SetHint("Duplicar Relacionamento para Irmãs");
    irmas.SetImageIndex(201);
    irmas.SetAtalho("Ctrl+Alt+R");
    irmas.SetControlaDireito(false);
    PublicarAcaoResultado("nActSugerirRelacionamento");
    PublicarAcaoResultado("nActReplicarParaContasIrmas");
    LigarEventos(true);
}

void TVornDPImportacaoECDRelacConta::LigarEventos(bool ligar) {
    auto& grade = Relacionamento();
    if (!ligar) {
        grade.FieldByName("ContaCtb").SetOnChange(nullptr);
        grade.SetEvento(fw::Evento::BeforePost, nullptr);
        return;
    }
    grade.FieldByName("ContaCtb").SetOnChange([&grade](fw::TnField&) {
        RegrasImportacaoECDRelacConta(grade);
    });
    grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        const auto& conta = ds.FieldByName("ContaCtb");
        if (NumeroImportacaoECDRelacConta(conta.OldValue()) == NumeroImportacaoECDRelacConta(conta)) return;
        if (!ds.FieldByName("GravouPlanoEspec").IsNull() &&
            ds.FieldByName("GravouPlanoEspec").AsInteger() == 1) {
            ds.Cancel();
            Param("pTeveAlteracao").SetValue("0");
            throw fw::ENError(
                "Não é possível alterar o relacionamento. A importação com Plano Específico realiza o "
                "relacionamento de contas de forma automática.");
        }
        Param("pTeveAlteracao").SetValue("1");
    });
}

bool TVornDPImportacaoECDRelacConta::TemAlteracaoPendente() {
    return Param("pTeveAlteracao").GetAsString() == "1";
}

void TVornDPImportacaoECDRelacConta::Carregar() {
    if (!FWizardControl) return;
    const auto inicio = std::chrono::steady_clock::now();
    auto& c = *FWizardControl;
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const int empresa = fw::InteiroOuZero(c.GetParametro("pCodigoEmpresa"));
    const int estab = fw::InteiroOuZero(c.GetParametro("pCodigoEstab"));
    const auto padraoTexto = fw::Trim(c.GetParametro("pCodigoPadrao"));
    sessao.ExigirEmpresa(empresa);
    const bool gravouPlano = c.TemParametro("GravouPlanoEspec");
    ControleMensagem().Limpar();

    std::map<std::string, double> guardadas;
    const auto rs =
        fw::ExecutarSQLRO(con, TVornImportacaoECDSql::GetSqlRelacPlanoEcd(),
                          {Variant(empresa), Variant(estab), Variant(fw::InteiroOuZero(padraoTexto))});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        guardadas.emplace(rs->Valor(i, 2).AsString(),
                          rs->Valor(i, 3).IsNull() ? 0.0 : rs->Valor(i, 3).AsDouble());
    ImportacaoECDFactory()->DataSetECD(Relacionamento())->CamposSomenteLeitura(gravouPlano);

    std::unique_ptr<fw::TnClientDataSet> temporarios;
    if (c.TemParametro("idrequest"))
        temporarios =
            fw::TnUtilRequestTemp(con).GetTempDataCDS(std::stoll(fw::Trim(c.GetParametro("idrequest"))));
    auto& grade = Relacionamento();
    LigarEventos(false);
    const bool somenteLeitura = grade.FieldByName("ContaCtb").ReadOnly();
    grade.FieldByName("ContaCtb").SetReadOnly(false);
    try {
        grade.SetIndexFieldNames("");
        grade.EmptyDataSet();
        if (temporarios && temporarios->Active()) {
            Progresso().Iniciar(temporarios->RecordCount(), "Carregando dados...");
            std::vector<std::pair<fw::TnField*, const fw::TnField*>> campos;
            for (auto& f : grade.Fields())
                if (const auto* origem = temporarios->FindField(f.Nome())) campos.emplace_back(&f, origem);
            for (temporarios->First(); !temporarios->Eof(); temporarios->Next()) {
                grade.Append();
                for (auto& [para, de] : campos)
                    fw::GravarAutomatico(*para, de->Value());
                fw::GravarAutomatico(grade.FieldByName("CODIGOPADRAO"),
                                     padraoTexto.empty() ? Variant() : Variant(padraoTexto));
                fw::GravarAutomatico(grade.FieldByName("ControleStyle"),
                                     Variant(fw::InteiroOuZero(grade.FieldByName("Ind_Cta").AsString())));
                if (gravouPlano) {
                    fw::GravarAutomatico(grade.FieldByName("GravouPlanoEspec"), Variant(1));
                } else {
                    fw::GravarAutomatico(grade.FieldByName("GravouPlanoEspec"), Variant(0));
                    if (const auto g = guardadas.find(grade.FieldByName("Cod_Cta").AsString());
                        g != guardadas.end()) {
                        if (g->second > 0)
                            fw::GravarAutomatico(grade.FieldByName("ContaCtb"), Variant(g->second));
                        fw::GravarAutomatico(grade.FieldByName("ContaCtbOriginal"), Variant(g->second));
                    }
                }
                grade.Post();
                Progresso().Avancar();
            }
        }
        grade.MergeChangeLog();
        grade.SetIndexFieldNames("Ordem");
        grade.First();
    } catch (...) {
        grade.FieldByName("ContaCtb").SetReadOnly(somenteLeitura);
        LigarEventos(true);
        throw;
    }
    grade.FieldByName("ContaCtb").SetReadOnly(somenteLeitura);
    LigarEventos(true);
    fw::AtualizarDM("TVornDMCfgEmpresaCtb");
    AvisosDaCarga();
    const auto gasto =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio);
    Msg(fw::TipoMensagem::Informacao, fmt::format("Tempo gasto: {:02}:{:02}:{:02}", gasto.count() / 3600,
                                                  gasto.count() / 60 % 60, gasto.count() % 60));
    c.RemoverParametro("GravouPlanoEspec");
    Param("pTeveAlteracao").SetValue("0");
}

void TVornDPImportacaoECDRelacConta::AvisosDaCarga() {
    auto& c = *FWizardControl;
    auto& con = GetSessao().GetConexao();
    const int empresa = fw::InteiroOuZero(c.GetParametro("pCodigoEmpresa"));
    const int estab = fw::InteiroOuZero(c.GetParametro("pCodigoEstab"));
    if (const auto data = TnImpECDFuncoes::GetDataSaldoInicial(con, empresa);
        data && fw::Trim(c.GetParametro("pImplantarSaldos")) == "1" &&
        TnImpECDFuncoes::TemLctoSaldoAnterior(con, empresa, estab, *data))
        Msg(fw::TipoMensagem::Aviso,
            fmt::format("Existem lançamentos em {}. Os saldos iniciais não serão importados.",
                        DataImportacaoECDRelacConta(*data)));
    if (c.TemParametro("PossuiMovimentacaoPlanoEspec"))
        Msg(fw::TipoMensagem::Aviso,
            "Empresa já possuí movimentação, será carregado o Plano Específico da Empresa "
            "para Relacionamento.");
}

void TVornDPImportacaoECDRelacConta::SugerirRelacionamento() {
    auto& grade = Relacionamento();
    if (grade.IsEmpty()) return;
    if (grade.EmEdicao()) grade.Post();
    const fw::PosicaoPreservada posicao(grade);
    const int empresa = grade.FieldByName("CodigoEmpresa").AsInteger();
    GetSessao().ExigirEmpresa(empresa);
    // Per description in capitals, the analytic account of the lowest classification.
    std::map<std::string, std::pair<std::string, double>> porDescricao;
    const auto rs = fw::ExecutarSQLRO(GetSessao().GetConexao(), TVornImportacaoECDSql::GetSqlPlanoEspecEmp(),
                                      {Variant(empresa)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        if (rs->Valor(i, 0).AsInt() != 2) continue;
        const auto descricao = fw::MaiusculaBR(rs->Valor(i, 3).AsString());
        const auto classificacao = rs->Valor(i, 2).AsString();
        const auto [it, novo] =
            porDescricao.try_emplace(descricao, classificacao, rs->Valor(i, 1).AsDouble());
        if (!novo && classificacao < it->second.first)
            it->second = {classificacao, rs->Valor(i, 1).AsDouble()};
    }
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (grade.FieldByName("Ind_Cta").AsString() != "2" ||
            NumeroImportacaoECDRelacConta(grade.FieldByName("ContaCtb")) != 0)
            continue;
        const auto achada = porDescricao.find(fw::MaiusculaBR(grade.FieldByName("Cta").AsString()));
        if (achada == porDescricao.end()) continue;
        grade.Edit();
        fw::GravarAutomatico(grade.FieldByName("ContaCtb"), Variant(achada->second.second));
        fw::GravarAutomatico(grade.FieldByName("Operacao"), Variant(1));
        grade.Post();
    }
}

void TVornDPImportacaoECDRelacConta::ReplicarParaContasIrmas() {
    auto& grade = Relacionamento();
    if (grade.IsEmpty()) return;
    if (grade.EmEdicao()) grade.Post();
    if (grade.FieldByName("Ind_Cta").AsString() != "2")
        throw fw::ENError("Opção válida apenas para contas analíticas!");
    const double conta = NumeroImportacaoECDRelacConta(grade.FieldByName("ContaCtb"));
    const auto estilo = grade.FieldByName("ControleStyle").Value();
    const auto superior = grade.FieldByName("Cod_Cta_Sup").AsString();
    const fw::PosicaoPreservada posicao(grade);
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (grade.FieldByName("Cod_Cta_Sup").AsString() != superior ||
            grade.FieldByName("Ind_Cta").AsString() != "2")
            continue;
        if (NumeroImportacaoECDRelacConta(grade.FieldByName("ContaCtb")) != 0 && conta != 0) continue;
        grade.Edit();
        fw::GravarAutomatico(grade.FieldByName("ContaCtb"), conta == 0 ? Variant() : Variant(conta));
        fw::GravarAutomatico(grade.FieldByName("Operacao"), Variant(1));
        fw::GravarAutomatico(grade.FieldByName("ControleStyle"), estilo);
        grade.Post();
    }
}

void TVornDPImportacaoECDRelacConta::Salvar() {
    auto servico = ImportacaoECDFactory()->RelacionamentoPlano();
    servico->DataSet(Relacionamento());
    if (FWizardControl) servico->WizardControl(*FWizardControl);
    servico->Gravar();
    // Stored: the rows the save itself marked are no change of the user's.
    Param("pTeveAlteracao").SetValue("0");
    servico->Validar();
}

void TVornDPImportacaoECDRelacConta::Descartar() {
    auto& grade = Relacionamento();
    if (grade.EmEdicao()) grade.Cancel();
    grade.CancelUpdates();
    Carregar();
}

void TVornDPImportacaoECDRelacConta::GravarAlteracaoPendente() {
    auto servico = ImportacaoECDFactory()->RelacionamentoPlano();
    servico->DataSet(Relacionamento());
    if (FWizardControl) servico->WizardControl(*FWizardControl);
    servico->Gravar();
}

void TVornDPImportacaoECDRelacConta::Hide() {
    if (!TemAlteracaoPendente()) return;
    switch (fw::nMessageDlg(kAlteracoesImportacaoECDRelacConta, fw::TipoDialogo::Aviso,
                            {"Sim", "Não", "Cancelar"}, "ImportacaoECDRelacContaAlteracoes")) {
    case 0:
        GravarAlteracaoPendente();
        Param("pTeveAlteracao").SetValue("0");
        return;
    case 1:
        return;
    default:
        throw fw::EAbort();
    }
}

void TVornDPImportacaoECDRelacConta::DoNextItem() {
    if (!FWizardControl) throw fw::ENError(kSomenteAssistenteImportacaoECD);
    Salvar();
    auto& c = *FWizardControl;
    auto& con = GetSessao().GetConexao();
    fw::TnUtilRequestTemp temporarios(con);
    fw::Transacao transacao(con);
    if (c.TemParametro("idrequest")) {
        temporarios.UpdateTempData(std::stoll(fw::Trim(c.GetParametro("idrequest"))), Relacionamento());
        transacao.Confirmar();
        return;
    }
    const auto id = temporarios.SaveTempData(Relacionamento());
    transacao.Confirmar();
    c.SetParametro("idrequest", std::to_string(id));
}

static const fw::RegistrarClasse<TVornDPImportacaoECDRelacConta> regDPImportacaoECDRelacConta{
    kClasseDPImportacaoECDRelacConta, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPImportacaoECDRelacConta, kClasseDPImportacaoECDRelacConta)};

} // namespace vorn::ecd
