#include "core/sped_ecd/VornDPGerarJustificativaRegK915eK935_U.h"

#include "framework/accounting/JustificativaRegK915K935.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <exception>

namespace vorn::ecd {
namespace {

using fw::Variant;

const fw::DeclaracaoProcesso kDeclDPGerarJustificativaRegK915eK935{
    .caption = "Gerar Justificativa Registro K915 e K935",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .visivel = false, .conferirConsulta = false},
         {.alias = "pPlanoPadrao", .caption = "Plano Padrão", .dicionario = "CODIGOPADRAO"},
         {.alias = "pTipoRegistro",
          .caption = "Tipo Registro",
          .hint = "Informe o tipo do registro",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "K935",
          .listaValores = "K915=K915;K935=K935"}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {{.nome = "CODEMPRESA", .tipo = fw::TipoCampo::Integer, .caption = "Empresa"},
                     {.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Plano de Contas"},
                     {.nome = "DESCRICAO",
                      .tipo = fw::TipoCampo::String,
                      .tamanho = 80,
                      .caption = "Classificação / Descrição"},
                     {.nome = "JUSTIFICATIVA",
                      .tipo = fw::TipoCampo::String,
                      .tamanho = 500,
                      .caption = "Justificativa"},
                     {.nome = "TIPOALTERACAO", .tipo = fw::TipoCampo::Integer, .caption = "Alteração"},
                     {.nome = "JUSTIFICATIVAORIGINAL",
                      .tipo = fw::TipoCampo::String,
                      .tamanho = 500,
                      .caption = "Justificativa Original"}},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .campoEstilo = "TIPOALTERACAO",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\150 ECD - SPED Contábil",
               .caption = "Gerar Justificativa Registro K915 e K935",
               .ordem = 70}},
};

} // namespace

TVornDPGerarJustificativaRegK915eK935::TVornDPGerarJustificativaRegK915eK935(fw::Sessao& sessao)
    : TnDMPowerParamTab(sessao, kDeclDPGerarJustificativaRegK915eK935) {
    CriarTab("tabJustificativas", "Justificativas");
    SetActionGravar(true);
    auto& grade = Grade();
    for (const char* oculto : {"CODEMPRESA", "TIPOALTERACAO", "JUSTIFICATIVAORIGINAL"})
        grade.FieldByName(oculto).SetVisible(false);
    for (const char* fixo : {"CODEMPRESA", "CONTACTB", "DESCRICAO", "TIPOALTERACAO", "JUSTIFICATIVAORIGINAL"})
        grade.FieldByName(fixo).SetReadOnly(true);
    grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!carregando_) throw fw::EAbort();
    });
    // 0 unchanged, 2 changed, 3 cleared (its stored text is deleted).
    grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (carregando_) return;
        const auto texto = ds.FieldByName("JUSTIFICATIVA").IsNull()
                               ? std::string{}
                               : ds.FieldByName("JUSTIFICATIVA").AsString();
        const auto original = ds.FieldByName("JUSTIFICATIVAORIGINAL").IsNull()
                                  ? std::string{}
                                  : ds.FieldByName("JUSTIFICATIVAORIGINAL").AsString();
        fw::GravarAutomatico(ds.FieldByName("TIPOALTERACAO"), Variant(fw::Trim(texto).empty() ? 3
                                                                      : texto != original     ? 2
                                                                                              : 0));
    });
    grade.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (!carregando_) SetTemAlteracao(true);
    });
    auto& replicar = AddAction("nActReplicarConfiguracoes", "Replicar Alterações", [this](fw::TnAction&) {
        if (fw::nMessageDlg("Deseja Replicar a Justificativa para todas as Contas?",
                            fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                            "ReplicarJustificativaK915K935") == 0)
            nActReplicarConfiguracoesExecute();
    });
    replicar.SetHint("Replicar para as irmãs");
    replicar.SetAtalho("Ctrl+R");
    replicar.SetImageIndex(201);
    PublicarAcaoResultado("nActReplicarConfiguracoes");
}

// The browser draws the declared grid itself.
std::string TVornDPGerarJustificativaRegK915eK935::GetFormClass() const {
    const bool navegador =
        fw::EhHttpExe() || GetSessao().EhCloud() || GetSessao().Modo() == fw::ModoExecucao::Web;
    return navegador ? std::string() : std::string("TVornFPGerarJustificativaRegK915eK935");
}

void TVornDPGerarJustificativaRegK915eK935::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    FTipoRegistro = Param("pTipoRegistro").GetAsString() == "K915" ? TnReg::tnK915 : TnReg::tnK935;
}

void TVornDPGerarJustificativaRegK915eK935::DepoisConfigurar() {
    try {
        TnDMPowerParamTab::DepoisConfigurar();
        SetTemAlteracao(false);
        // The selected company, else the active one; none leaves the item for the user.
        if (Param("pCodigoEmpresa").Vazio()) {
            auto& sessao = GetSessao();
            const auto selecionada =
                sessao.Selecao().TemParam("CodigoEmpresa")
                    ? fw::InteiroOuZero(sessao.Selecao().GetParam("CodigoEmpresa").AsString())
                    : 0;
            const auto empresa =
                selecionada != 0 ? selecionada : sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva", 0);
            if (empresa != 0) Param("pCodigoEmpresa").SetValue(std::to_string(empresa));
        }
        const auto cfg =
            fw::ExecutarSQLRO(GetSessao().GetConexao(),
                              "SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa",
                              {Variant(fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString()))});
        FCFGEmpresaCodigoPadrao = cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull()
                                      ? std::string{}
                                      : cfg->Valor(0, 0).AsString();
        if (Param("pPlanoPadrao").Vazio()) Param("pPlanoPadrao").SetValue(FCFGEmpresaCodigoPadrao);
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Problema ao carregar as configurações do banco! Mensagem: ") +
                          e.what());
    }
}

std::string TVornDPGerarJustificativaRegK915eK935::Tabela() const {
    return FTipoRegistro == TnReg::tnK915 ? "CONTAJUSTIFICATIVAREGK915" : "CONTAJUSTIFICATIVAREGK935";
}

void TVornDPGerarJustificativaRegK915eK935::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    FCodigoPadrao = fw::InteiroOuZero(Param("pPlanoPadrao").GetAsString());
    const auto cfg = fw::ExecutarSQLRO(
        GetSessao().GetConexao(), "SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa",
        {Variant(FCodigoEmpresa)});
    FCFGEmpresaCodigoPadrao =
        cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull() ? std::string{} : cfg->Valor(0, 0).AsString();
    if (FCodigoPadrao < 1) {
        if (!FCFGEmpresaCodigoPadrao.empty() &&
            fw::nMessageDlg("Deseja continuar o processo sem informar o Plano Padrão da empresa?",
                            fw::TipoDialogo::Aviso, {"Sim", "Não"}, "JustificativaSemPlanoPadrao") != 0)
            throw fw::EAbort();
        FSomentePlanoEspec = true;
    } else {
        FSomentePlanoEspec = false;
    }
    Progresso().Texto("Carregando Configurações! Aguarde...");
    try {
        Carregar();
    } catch (const std::exception& e) {
        Msg(fw::TipoMensagem::Erro,
            std::string("Problema ao carregar as configurações! Mensagem Original: ") +
                "Problema ao carregar as configurações do banco! Mensagem: " + fw::TextoErroParaUsuario(e));
    }
    SetTemAlteracao(false);
}

void TVornDPGerarJustificativaRegK915eK935::Carregar() {
    auto& grade = Grade();
    carregando_ = true;
    grade.EmptyDataSet();
    const auto tabela = Tabela();
    std::unique_ptr<fw::RowSet> rs;
    if (FSomentePlanoEspec)
        rs =
            fw::ExecutarSQLRO(GetSessao().GetConexao(),
                              "select P.CODIGOEMPRESA CODEMPRESA, P.CONTACTB, P.CLASSIFCONTA, P.DESCRCONTA, "
                              "C.JUSTIFICATIVA from PLANOESPEC P left join " +
                                  tabela +
                                  " C on C.CODIGOEMPRESA = P.CODIGOEMPRESA and C.CONTACTB = P.CONTACTB where "
                                  "P.CODIGOEMPRESA = :pCodigoEmpresa order by P.CONTACTB",
                              {Variant(FCodigoEmpresa)});
    else
        rs = fw::ExecutarSQLRO(
            GetSessao().GetConexao(),
            "select :pCodigoEmpresa2 CODEMPRESA, P.CONTACTB, P.CLASSIFCONTA, P.DESCRCONTA, "
            "J.JUSTIFICATIVA from PLANOPADRAO P join CFGPLANOPADRAO C on C.CODIGOPADRAO = "
            "P.CODIGOPADRAO left join (select CONTACTB, JUSTIFICATIVA from " +
                tabela +
                " where CODIGOEMPRESA = :pCodigoEmpresa) J on J.CONTACTB = P.CONTACTB where "
                "P.CODIGOPADRAO = :pCodigoPadrao order by P.CONTACTB",
            {Variant(FCodigoEmpresa), Variant(FCodigoEmpresa), Variant(FCodigoPadrao)});
    const auto texto = [&](std::size_t i, std::size_t c) {
        return rs->Valor(i, c).IsNull() ? std::string{} : rs->Valor(i, c).AsString();
    };
    try {
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            grade.Append();
            fw::GravarAutomatico(grade.FieldByName("CODEMPRESA"), Variant(FCodigoEmpresa));
            fw::GravarAutomatico(grade.FieldByName("CONTACTB"), rs->Valor(i, 1));
            fw::GravarAutomatico(grade.FieldByName("DESCRICAO"),
                                 Variant(fw::CortarUTF8(texto(i, 2) + " " + texto(i, 3), 80)));
            fw::GravarAutomatico(grade.FieldByName("JUSTIFICATIVA"), rs->Valor(i, 4));
            fw::GravarAutomatico(grade.FieldByName("TIPOALTERACAO"), Variant(0));
            fw::GravarAutomatico(grade.FieldByName("JUSTIFICATIVAORIGINAL"), rs->Valor(i, 4));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;
}

bool TVornDPGerarJustificativaRegK915eK935::Gravar() {
    auto& grade = Grade();
    if (grade.EmEdicao()) grade.Post();
    ControleMensagem().Limpar();
    FErroLength = false;
    struct Alteracao {
        std::int64_t conta;
        int tipo;
        std::string texto;
    };
    std::vector<Alteracao> alteracoes;
    const auto bm = grade.GetBookmark();
    for (grade.First(); !grade.Eof(); grade.Next()) {
        const int tipo =
            grade.FieldByName("TIPOALTERACAO").IsNull() ? 0 : grade.FieldByName("TIPOALTERACAO").AsInteger();
        if (tipo == 0) continue;
        const auto conta = grade.FieldByName("CONTACTB").AsInt64();
        const auto texto = grade.FieldByName("JUSTIFICATIVA").IsNull()
                               ? std::string{}
                               : grade.FieldByName("JUSTIFICATIVA").AsString();
        if (tipo != 3 && fw::CaracteresPreenchidosJustificativa(texto) < fw::kMinimoCaracteresJustificativa) {
            Msg(fw::TipoMensagem::Erro,
                fmt::format(
                    "Conta Contábil {}: a justificativa não contem o mínimo exigido no layout, por favor "
                    "verifique, pois o não ajuste da mesma ocasionara erros na validação do arquivo.",
                    conta));
            FErroLength = true;
            continue;
        }
        alteracoes.push_back({conta, tipo, texto});
    }
    if (bm.Valido()) grade.GotoBookmark(bm);
    if (FErroLength) return false;
    auto& con = GetSessao().GetConexao();
    const auto classe = FTipoRegistro == TnReg::tnK915 ? "TVornDMContaJustificativaRegK915"
                                                       : "TVornDMContaJustificativaRegK935";
    try {
        fw::Transacao transacao(con);
        auto modulo = fw::CriarDMNovo(classe);
        auto& reg = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
        reg.SetPodeConfigurarVisual(false);
        // The user confirmed the whole save: the register asks nothing per row.
        reg.SetImportacao(true);
        reg.SetVerificaSelecaoManual("");
        auto& ds = reg.CDS();
        for (const auto& a : alteracoes) {
            reg.FetchRegistros("CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pConta", {},
                               {Variant(FCodigoEmpresa), Variant(a.conta)});
            if (a.tipo == 3) {
                if (!ds.IsEmpty()) ds.Delete();
            } else {
                if (ds.IsEmpty()) {
                    ds.Append();
                    ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(FCodigoEmpresa));
                    ds.FieldByName("CONTACTB").SetValue(Variant(a.conta));
                } else {
                    ds.Edit();
                }
                ds.FieldByName("JUSTIFICATIVA").SetValue(Variant(a.texto));
                ds.Post();
            }
            reg.Salvar();
            reg.EsvaziarSalvos();
        }
        transacao.Confirmar();
    } catch (const std::exception& e) {
        Msg(fw::TipoMensagem::Erro,
            "Problema ao gravar as configurações no Banco de Dados! Mensagem original: " +
                fw::TextoErroParaUsuario(e));
    }
    carregando_ = true;
    try {
        Carregar();
    } catch (...) {
        carregando_ = false;
        throw;
    }
    SetTemAlteracao(false);
    return true;
}

void TVornDPGerarJustificativaRegK915eK935::actGravarExecute() {
    if (Gravar()) TnDMPowerParamTab::actGravarExecute();
}

void TVornDPGerarJustificativaRegK915eK935::nActReplicarConfiguracoesExecute() {
    auto& grade = Grade();
    if (grade.EmEdicao()) grade.Post();
    if (grade.IsEmpty()) return;
    const int tipo =
        grade.FieldByName("TIPOALTERACAO").IsNull() ? 0 : grade.FieldByName("TIPOALTERACAO").AsInteger();
    if (tipo == 0) return;
    const auto texto = grade.FieldByName("JUSTIFICATIVA").Value();
    const auto bm = grade.GetBookmark();
    carregando_ = true;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        grade.Edit();
        fw::GravarAutomatico(grade.FieldByName("JUSTIFICATIVA"), texto);
        fw::GravarAutomatico(grade.FieldByName("TIPOALTERACAO"), Variant(tipo));
        grade.Post();
    }
    carregando_ = false;
    grade.GotoBookmark(bm);
    SetTemAlteracao(true);
}

static const fw::RegistrarClasse<TVornDPGerarJustificativaRegK915eK935> regDPGerarJustificativaRegK915eK935{
    "TVornDPGerarJustificativaRegK915eK935", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarJustificativaRegK915eK935, "TVornDPGerarJustificativaRegK915eK935")};

} // namespace vorn::ecd
