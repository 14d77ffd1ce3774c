/*
 * Keeps the grid of establishments that share bank data through Open Finance, from the request for
 * consent to its cancellation. A run first brings the stored state up to date with the service and
 * then fills the grid from the database, so a reported service failure still leaves rows to look
 * at. The actions work on that grid: sending takes the ticked rows, while cancelling and linking
 * banks take the current row. Requests about establishments need an api object that already
 * carries the office's CNPJ and a token. Sending and cancelling end by reloading the grid, so that
 * it shows the stored state again.
 */
#include "reconciliation/open_finance_cards/VornDPOpenFinanceCadastroEmpresa_U.h"

#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/StatusOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestAtualizarConexaoBancaria_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarIDConexaoBancaria_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarStatus_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestCancelar_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEnviarEmpresas_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEnviarEscritorio_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPOpenFinanceCadastroEmpresa = "TVornDPOpenFinanceCadastroEmpresa";
constexpr const char* kGradeCadastroEmpresa = "cdsEmpresas";
constexpr const char* kCategoriaWizardOpenFinance =
    "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\10 Configurações\\70 Wizard Open Finance";

// Statics of one file are initialised in the order they are written, so this must stay above the
// registration at the end of the file, which reads it. The field names are the keys that
// FieldByName uses below, so a rename has to be made in both places. CnpjEstab takes 18 characters
// because it holds the punctuated form: 14 characters plus two dots, a slash and a hyphen.
const fw::DeclaracaoProcesso kDeclDPOpenFinanceCadastroEmpresa{
    .caption = "Cadastro Empresas",
    .resultados =
        {{.nome = kGradeCadastroEmpresa,
          .campos =
              {{.nome = "Gravar", .caption = "#", .dicionario = "DICSELECIONADO"},
               {.nome = "CodigoEmpresa", .tipo = fw::TipoCampo::Smallint, .caption = "Código Empresa"},
               {.nome = "CodigoEstab", .tipo = fw::TipoCampo::Smallint, .caption = "Código Filial"},
               {.nome = "NomeRazao",
                .tipo = fw::TipoCampo::String,
                .tamanho = 100,
                .caption = "Razão Social"},
               {.nome = "CnpjEstab",
                .tipo = fw::TipoCampo::String,
                .tamanho = 18,
                .caption = "Inscrição Federal"},
               {.nome = "email", .tipo = fw::TipoCampo::String, .tamanho = 200, .caption = "E-mail"},
               {.nome = "NomeResponsavel",
                .tipo = fw::TipoCampo::String,
                .tamanho = 50,
                .caption = "Responsável"},
               {.nome = "StatusCadastro", .caption = "Status", .dicionario = kDicStatusCadastroEmpresa},
               {.nome = "DataConsentimento", .tipo = fw::TipoCampo::Date, .caption = "Data Consentimento"},
               {.nome = "IdConexaoBancaria", .tipo = fw::TipoCampo::Integer, .caption = "Conexão Bancária"}},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          // The browser ticks "#" and types the e-mail and the person responsible.
          .edicao = fw::EdicaoResultado{}}},
    .menus = {{.categoria = kCategoriaWizardOpenFinance,
               .caption = "Cadastro Empresas",
               .ordem = 10,
               .classeWizard = "TVornDPWizardOpenFinanceCadastros"}},
};

// Only these are the user's to change.
bool EditavelCadastroEmpresa(const std::string& campo) {
    // Both DepoisConfigurar and CarregarGrade ask this function, so the read-only state is the
    // same before and after a load.
    return campo == "Gravar" || campo == "email" || campo == "NomeResponsavel";
}

// An address with one "@", something before it and a dotted domain after it, without blanks.
bool EmailValidoOpenFinance(std::string_view email) {
    const auto arroba = email.find('@');
    if (arroba == 0 || arroba == std::string_view::npos ||
        email.find('@', arroba + 1) != std::string_view::npos)
        return false;
    if (email.find_first_of(" \t;,") != std::string_view::npos) return false;
    const auto dominio = email.substr(arroba + 1);
    const auto ponto = dominio.find('.');
    return ponto != std::string_view::npos && ponto > 0 && dominio.back() != '.';
}

// Copies each linked value to the parameter of the same alias and then runs the process. All
// values must be in place before Executar, because the run reads them at once. A module that is
// not a TnDMPowerParam is left untouched.
void PassarParametrosVincularBancos(fw::TnDM& dm,
                                    const fw::TnActAbrirProcesso::ParametrosProcesso& parametros) {
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (!processo) return;
    for (const auto& [alias, texto] : parametros)
        processo->Param(alias).SetValue(texto);
    processo->Executar();
}

} // namespace

TVornDPOpenFinanceCadastroEmpresa::TVornDPOpenFinanceCadastroEmpresa(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPOpenFinanceCadastroEmpresa) {}

fw::TnClientDataSet& TVornDPOpenFinanceCadastroEmpresa::Grade() {
    return Resultado(kGradeCadastroEmpresa);
}

void TVornDPOpenFinanceCadastroEmpresa::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    for (auto& campo : Grade().Fields()) {
        campo.SetReadOnly(!EditavelCadastroEmpresa(campo.Nome()));
        // Hidden but still filled, because nActCancelarExecute reads the connection to revoke from
        // it.
        if (campo.Nome() == "IdConexaoBancaria") campo.SetVisible(false);
    }
    AddAction("nActEnviar", "Solicitar Permissão", [this](fw::TnAction&) {
        nActEnviarExecute();
    }).SetHint("Enviar Solicitação de Permissão para Empresas");
    AddAction("nActCancelar", "Cancelar", [this](fw::TnAction&) {
        nActCancelarExecute();
    }).SetHint("Inativar/Cancelar");
    auto vincular = std::make_unique<fw::TnActAbrirProcesso>("nActVincularBancos", "Vincular Bancos",
                                                             "TVornDPOpenFinanceVincularBancos",
                                                             &PassarParametrosVincularBancos);
    vincular->SetHint("Vincular Bancos");
    vincular->SetControlaDireito(false);
    vincular->SetExecutaAoAbrir(true);
    // The two lists pair by position: CodigoEmpresa feeds pCodigoEmpresa, CnpjEstab feeds pCnpj,
    // and so on. Adding a field means adding its parameter at the same place, under an alias that
    // the bank process declares.
    vincular->SetLigacaoMestre(Grade(), "CodigoEmpresa;CodigoEstab;CnpjEstab;email;NomeResponsavel",
                               "pCodigoEmpresa;pCodigoEstab;pCnpj;pEmail;pNomeResponsavel");
    // Every setting on vincular has to come before this line, since the move leaves the pointer
    // null.
    AddAction(std::move(vincular));
    for (const char* acao : {"nActEnviar", "nActCancelar", "nActVincularBancos"})
        PublicarAcaoResultado(acao);
}

// The service is asked before the grid is loaded; the other way round, the rows would show the
// state from before this run.
void TVornDPOpenFinanceCadastroEmpresa::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    AtualizarServico();
    CarregarGrade();
}

// The three requests share one api object, so the token is generated once, ahead of them all. The
// caller must already have set the InscrFederal the requests go out under, as AtualizarServico
// does.
void TVornDPOpenFinanceCadastroEmpresa::AtualizarSituacao(TVornOpenFinanceApiRequest& api, fw::Conexao& con) {
    api.GerarToken();
    TVornOpenFinanceApiRequestBuscarIDConexaoBancaria(api, con).Executar();
    TVornOpenFinanceApiRequestAtualizarConexaoBancaria(api, con).Executar();
    TVornOpenFinanceApiRequestBuscarStatus(api, con).Executar();
}

void TVornDPOpenFinanceCadastroEmpresa::AtualizarServico() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    // The handler for database errors stands first, so such an error is rethrown even where it
    // would also match ENError. Any other ENError ends here as a message, and ExecutarProcesso
    // goes on to load the grid.
    try {
        const auto cifra = TnOpenFinanceFuncoes::GetChaveCifra(sessao.Config());
        // Without a stored API key the office itself is registered and nothing else happens in
        // this run. The return skips the refresh, which is why the success message asks the user
        // to run the routine again.
        if (!TnOpenFinanceFuncoes::GetApiKey(con, cifra)) {
            Msg(fw::TipoMensagem::Aviso, "Escritório não cadastrado! Processo sendo realizado ..");
            auto api = TnOpenFinanceFuncoes::RequisicaoCadastro(sessao, ControleMensagem());
            if (TVornOpenFinanceApiRequestEnviarEscritorio(api, con, cifra).Executar())
                Msg(fw::TipoMensagem::Informacao, "Escritório cadastrado! Executar rotina novamente!");
            return;
        }
        auto api = TnOpenFinanceFuncoes::Requisicao(sessao, ControleMensagem());
        // The refresh goes out under the office's own CNPJ, not under that of an establishment.
        api.InscrFederal(api.Escritorio().cnpj);
        AtualizarSituacao(api, con);
    } catch (const fw::EBancoDados&) {
        // The database's own refusal is the framework's to tell.
        throw;
    } catch (const fw::ENError& e) {
        // Not configured, or no answer at all: told, and the grid still shows what is stored.
        Msg(fw::TipoMensagem::Erro, e.what());
    }
}

// Rebuilds the grid from the database alone. Ticks and typed text that were not stored are lost,
// because each row starts with Gravar at 0 and takes its e-mail and responsible person from the
// query.
void TVornDPOpenFinanceCadastroEmpresa::CarregarGrade() {
    auto& sessao = GetSessao();
    auto& grade = Grade();
    grade.EmptyDataSet();
    // The sort clause is appended directly to the returned text, so that text must end in white
    // space and use the alias E. Today's date is the query's only parameter.
    auto rs = sessao.GetConexao().ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosEmpresas() +
                                                   "order by E.CODIGOEMPRESA, E.CODIGOESTAB",
                                               {fw::Variant(fw::Data::Hoje())});
    // The columns locked for the user are unlocked while the rows are written and locked again
    // after the loop.
    for (auto& campo : grade.Fields())
        campo.SetReadOnly(false);
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto empresa = rs->FieldByName("CODIGOEMPRESA").AsInt64();
        // Companies this session may not access are left out here, because the query itself
        // receives no user or company filter.
        if (!sessao.EmpresaPermitida(empresa)) continue;
        grade.Append();
        grade.FieldByName("Gravar").SetValue(fw::Variant(0));
        grade.FieldByName("CodigoEmpresa").SetValue(fw::Variant(empresa));
        grade.FieldByName("CodigoEstab").SetValue(rs->FieldByName("CODIGOESTAB"));
        grade.FieldByName("NomeRazao").SetValue(rs->FieldByName("NOMEESTAB"));
        // Stored here in its formatted form, so whoever reads CnpjEstab from the grid gets the
        // punctuation too, including the bank process and the requests.
        grade.FieldByName("CnpjEstab")
            .SetValue(fw::Variant(fw::FormatarInscrFederal(rs->FieldByName("INSCRFEDERAL").AsString())));
        grade.FieldByName("email").SetValue(rs->FieldByName("EMAIL"));
        grade.FieldByName("NomeResponsavel").SetValue(rs->FieldByName("NOMERESPONSAVEL"));
        grade.FieldByName("StatusCadastro").SetValue(rs->FieldByName("STATUSCADASTRO"));
        grade.FieldByName("DataConsentimento").SetValue(rs->FieldByName("DATACONSENTIMENTO"));
        grade.FieldByName("IdConexaoBancaria").SetValue(rs->FieldByName("IDCONEXAOBANCARIA"));
        grade.Post();
    }
    for (auto& campo : grade.Fields())
        campo.SetReadOnly(!EditavelCadastroEmpresa(campo.Nome()));
    grade.First();
}

// Sends the ticked rows one after another. An exception from EnviarLinha ends the loop: rows
// before it have already been sent, later ones have not, and the grid is not reloaded, so the
// ticks and typed data remain.
void TVornDPOpenFinanceCadastroEmpresa::nActEnviarExecute() {
    auto& grade = Grade();
    // A tick or e-mail still being edited is posted first, so that the scan below sees it.
    if (grade.EmEdicao()) grade.Post();
    // The ticked rows are collected before anything is sent, so an empty selection is refused
    // without a single request.
    std::vector<fw::Bookmark> marcadas;
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("Gravar").AsInteger() == 1) marcadas.push_back(grade.GetBookmark());
    if (marcadas.empty()) throw fw::ENError("Nenhum registro selecionado!");
    for (const auto& linha : marcadas) {
        // EnviarLinha takes no argument and reads the current row, so the cursor has to be moved
        // first.
        grade.GotoBookmark(linha);
        EnviarLinha();
    }
    CarregarGrade();
}

// Checks and sends the current row. The local checks come before the token is generated, so an
// incomplete row costs no call to the service.
void TVornDPOpenFinanceCadastroEmpresa::EnviarLinha() {
    auto& grade = Grade();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    EmpresaConexaoOpenFinance empresa{.empresa = grade.FieldByName("CodigoEmpresa").AsInteger(),
                                      .estab = grade.FieldByName("CodigoEstab").AsInteger(),
                                      .cnpj = grade.FieldByName("CnpjEstab").AsString(),
                                      .nome = grade.FieldByName("NomeRazao").AsString(),
                                      .email = fw::Trim(grade.FieldByName("email").AsString()),
                                      .responsavel =
                                          fw::Trim(grade.FieldByName("NomeResponsavel").AsString())};
    sessao.ExigirEmpresa(empresa.empresa);
    // Both texts were trimmed above, so a field holding only blanks counts as empty.
    if (empresa.email.empty() || empresa.responsavel.empty())
        throw fw::EnField("email", "Preencher os dados de E-mail e Nome do Responsável");
    if (!EmailValidoOpenFinance(empresa.email))
        throw fw::EnField("email", "E-mail inválido: " + empresa.email);
    // The 1 is the value that "Salvar" of "Vincular Bancos" stores for a ticked bank, so at least
    // one saved tick is needed; ticks not yet saved there do not count.
    const auto bancos =
        con.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosEmpresasBcoSelecionada(),
                         {fw::Variant(empresa.empresa), fw::Variant(empresa.estab), fw::Variant(1)});
    if (bancos->RecordCount() == 0)
        throw fw::ENError("Para solicitar o consentimento é necessário selecionar ao menos um dos bancos "
                          "disponíveis na ação \"Vincular Bancos\".");
    // A new api object and token are made for each row, so three ticked rows lead to three tokens.
    auto api = TnOpenFinanceFuncoes::Requisicao(sessao, ControleMensagem());
    api.InscrFederal(api.Escritorio().cnpj).GerarToken();
    TVornOpenFinanceApiRequestEnviarEmpresas(api, con).Executar(empresa);
}

// Works on the current row and ignores the ticks, unlike nActEnviarExecute. Each condition that
// fails raises an error before any request is made.
void TVornDPOpenFinanceCadastroEmpresa::nActCancelarExecute() {
    auto& grade = Grade();
    if (grade.EmEdicao()) grade.Post();
    if (grade.IsEmpty()) throw fw::ENError("Nenhum registro selecionado!");
    if (grade.FieldByName("StatusCadastro").AsInteger() != kStatusEmpresaCadastrada)
        throw fw::ENError(
            "Para realizar o cancelamento, é necessário que o status do processo esteja como CADASTRADO!");
    auto& sessao = GetSessao();
    sessao.ExigirEmpresa(grade.FieldByName("CodigoEmpresa").AsInt64());
    // The answer is the index of the button: 0 is "Sim", and anything else stops the action by
    // raising an error.
    if (fw::nMessageDlg("Confirma o cancelamento da integração dessa empresa e conta? Essa ação removerá o "
                        "consentimento vinculado ao cliente",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "ConfirmarCancelamentoOpenFinance") != 0)
        throw fw::ENError("Operação Cancelada");
    // Messages of an earlier run are removed, so that only those of this cancellation remain.
    ControleMensagem().Limpar();
    auto api = TnOpenFinanceFuncoes::Requisicao(sessao, ControleMensagem());
    api.InscrFederal(api.Escritorio().cnpj).GerarToken();
    // Told as done only when the service confirmed the revocation.
    if (TVornOpenFinanceApiRequestCancelar(api, sessao.GetConexao())
            .Executar(grade.FieldByName("IdConexaoBancaria").AsInt64(),
                      grade.FieldByName("CnpjEstab").AsString()))
        Msg(fw::TipoMensagem::Informacao, "A revogação do acesso às informações bancárias foi concluída com "
                                          "sucesso. A partir de agora, nenhum "
                                          "dado referente a empresa selecionado será compartilhado.");
    // Reached whether or not the service confirmed, so the row shows whatever state is now stored.
    CarregarGrade();
}

// Registers the class under its name during static initialisation. Code that opens this process by
// name depends on that text staying the same.
static const fw::RegistrarClasse<TVornDPOpenFinanceCadastroEmpresa> regDPOpenFinanceCadastroEmpresa{
    kClasseDPOpenFinanceCadastroEmpresa, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPOpenFinanceCadastroEmpresa, kClasseDPOpenFinanceCadastroEmpresa)};

} // namespace vorn
