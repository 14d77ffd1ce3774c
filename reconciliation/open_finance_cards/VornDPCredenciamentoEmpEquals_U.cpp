#include "reconciliation/open_finance_cards/VornDPCredenciamentoEmpEquals_U.h"

#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsDadosHomologacao_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoEqualsCredenciamento_U.h"
#include "reconciliation/open_finance_cards/VornJsonCredenciamento_u.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPCredenciamentoEmpEquals = "TVornDPCredenciamentoEmpEquals";
constexpr const char* kGradeCredenciamentoEquals = "nClientDataSet";

fw::CampoResultado TextoCredenciamentoEquals(const char* nome, int tamanho, const char* caption = "") {
    return {.nome = nome, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .caption = caption};
}

const fw::DeclaracaoProcesso kDeclDPCredenciamentoEmpEquals{
    .caption = "Cadastros",
    .resultados =
        {{.nome = kGradeCredenciamentoEquals,
          .campos = {{.nome = "Gravar", .caption = "#", .dicionario = "DICSELECIONADO"},
                     {.nome = "CodigoEmpresa", .tipo = fw::TipoCampo::Smallint, .caption = "Código Empresa"},
                     {.nome = "CodigoEstab", .tipo = fw::TipoCampo::Smallint, .caption = "Código Filial"},
                     {.nome = "CodigoEquals", .tipo = fw::TipoCampo::Integer, .caption = "Código Equals"},
                     TextoCredenciamentoEquals("NomeEstab", 100, "Razão Social"),
                     TextoCredenciamentoEquals("CnpjEstab", 18, "Inscrição Federal"),
                     TextoCredenciamentoEquals("InscrEstad", 20),
                     TextoCredenciamentoEquals("InscrMunic", 20),
                     TextoCredenciamentoEquals("CodigoAtivFederal", 20),
                     TextoCredenciamentoEquals("EnderecoEstab", 100),
                     TextoCredenciamentoEquals("NumEnderEstab", 10),
                     TextoCredenciamentoEquals("ComplEnderEstab", 35),
                     TextoCredenciamentoEquals("NomeMunic", 50),
                     TextoCredenciamentoEquals("SiglaEstado", 2),
                     TextoCredenciamentoEquals("CepEnderEstab", 10),
                     TextoCredenciamentoEquals("BairroEnderEstab", 30),
                     TextoCredenciamentoEquals("NomeCont", 50, "Contador Responsável"),
                     TextoCredenciamentoEquals("email", 100, "E-mail Login Contador"),
                     TextoCredenciamentoEquals("emailestab", 100, "E-mail Login Estabelecimento"),
                     TextoCredenciamentoEquals("NomeRazao", 50),
                     TextoCredenciamentoEquals("Status", 40, "Status Credenciamento")},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria =
                   "00 Áreas de Trabalho\\02 Conciliação de Cartão\\00 Cadastros\\01 Wizard Cadastro",
               .caption = "Cadastros",
               .classeAreaTrabalho = "TVornDPAreaTrabalhoConciliacaoCartao",
               .classeWizard = "TVornDPWizardCredenciamentoEquals"}},
};

bool EditavelCredenciamentoEquals(const std::string& campo) {
    return campo == "Gravar" || campo == "NomeCont" || campo == "email" || campo == "emailestab";
}

bool OcultoCredenciamentoEquals(const std::string& campo) {
    static const char* const kOcultos[] = {"InscrEstad",       "InscrMunic",    "CodigoAtivFederal",
                                           "EnderecoEstab",    "NumEnderEstab", "ComplEnderEstab",
                                           "NomeMunic",        "SiglaEstado",   "CepEnderEstab",
                                           "BairroEnderEstab", "NomeRazao"};
    for (const char* c : kOcultos)
        if (campo == c) return true;
    return false;
}

// One "@" with something before it, a dotted domain after it, no blanks.
bool EmailValidoEquals(std::string_view email) {
    const auto arroba = email.find('@');
    if (arroba == 0 || arroba == std::string_view::npos ||
        email.find('@', arroba + 1) != std::string_view::npos)
        return false;
    if (email.find_first_of(" \t;,") != std::string_view::npos) return false;
    const auto dominio = email.substr(arroba + 1);
    const auto ponto = dominio.find('.');
    return ponto != std::string_view::npos && ponto > 0 && dominio.back() != '.';
}

std::string TextoRowEquals(const fw::RowSet& rs, const char* coluna) {
    const auto& campo = rs.FieldByName(coluna);
    return campo.IsNull() ? std::string() : campo.AsString();
}

} // namespace

TVornDPCredenciamentoEmpEquals::TVornDPCredenciamentoEmpEquals(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPCredenciamentoEmpEquals) {}

fw::TnClientDataSet& TVornDPCredenciamentoEmpEquals::Grade() {
    return Resultado(kGradeCredenciamentoEquals);
}

void TVornDPCredenciamentoEmpEquals::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    for (auto& campo : Grade().Fields()) {
        campo.SetReadOnly(!EditavelCredenciamentoEquals(campo.Nome()));
        if (OcultoCredenciamentoEquals(campo.Nome())) campo.SetVisible(false);
    }
    AddAction("nActEnviar", "Enviar Empresas", [this](fw::TnAction&) {
        if (fw::nMessageDlg(
                "Para efetuar o credenciamento será necessário o envio de informações cadastrais do "
                "Estabelecimento. Deseja Confirmar ?",
                fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ConfirmarEnvioCredenciamentoEquals") != 0)
            return;
        nActEnviarExecute();
    }).SetHint("Enviar Empresas");
    AddAction("nActCancelar", "Cancelar Credenciamento Morvane", [this](fw::TnAction&) {
        if (fw::nMessageDlg(
                "Confirma o cancelamento do credenciamento da(s) empresa(s) selecionada(s)? Após a "
                "confirmação, todas as funcionalidades da Conciliação de Cartão serão desativadas.",
                fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                "ConfirmarCancelamentoCredenciamentoEquals") != 0)
            return;
        nActCancelarExecute();
    }).SetHint("Cancelar Credenciamento Morvane");
    AddAction("nActReplicarContato", "Replicar Contato", [this](fw::TnAction&) {
        nActReplicarContatoExecute();
    }).SetHint("Replicar Contato");
    for (const char* acao : {"nActEnviar", "nActCancelar", "nActReplicarContato"})
        PublicarAcaoResultado(acao);
}

void TVornDPCredenciamentoEmpEquals::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    AtualizarEmpresas();
}

void TVornDPCredenciamentoEmpEquals::AtualizarEmpresas() {
    auto& sessao = GetSessao();
    auto& grade = Grade();
    Progresso().Texto(" Carregando Empresas...");
    grade.EmptyDataSet();
    for (auto& campo : grade.Fields())
        campo.SetReadOnly(false);
    auto rs = sessao.GetConexao().ExecuteQuery(TVornIntegracaoApiEqualsSQL::GetSQLDadosEmpCredenciamento() +
                                               "ORDER BY E.CODIGOEMPRESA, E.CODIGOESTAB");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto empresa = rs->FieldByName("CODIGOEMPRESA").AsInt64();
        if (!sessao.EmpresaPermitida(empresa)) continue;
        grade.Append();
        const auto texto = [&](const char* campo, const char* coluna) {
            grade.FieldByName(campo).SetValue(fw::Variant(TextoRowEquals(*rs, coluna)));
        };
        grade.FieldByName("Gravar").SetValue(fw::Variant(0));
        grade.FieldByName("CodigoEmpresa").SetValue(fw::Variant(empresa));
        grade.FieldByName("CodigoEstab").SetValue(rs->FieldByName("CODIGOESTAB"));
        grade.FieldByName("CodigoEquals").SetValue(rs->FieldByName("CODIGOEQUALS"));
        texto("NomeEstab", "NOMEESTAB");
        grade.FieldByName("CnpjEstab")
            .SetValue(fw::Variant(fw::FormatarInscrFederal(TextoRowEquals(*rs, "INSCRFEDERAL"))));
        texto("InscrEstad", "INSCRESTAD");
        texto("InscrMunic", "INSCRMUNIC");
        texto("CodigoAtivFederal", "CODIGOATIVFEDERAL");
        texto("EnderecoEstab", "ENDERECOESTAB");
        texto("NumEnderEstab", "NUMENDERESTAB");
        texto("ComplEnderEstab", "COMPLENDERESTAB");
        texto("NomeMunic", "NOMEMUNIC");
        texto("SiglaEstado", "SIGLAESTADO");
        texto("CepEnderEstab", "CEPENDERESTAB");
        texto("BairroEnderEstab", "BAIRROENDERESTAB");
        texto("NomeCont", "NOMECONTADOR");
        texto("email", "EMAILCONTADOR");
        texto("emailestab", "EMAILESTAB");
        texto("NomeRazao", "NOMEFANTASIA");
        texto("Status", "STATUS");
        grade.Post();
    }
    for (auto& campo : grade.Fields())
        campo.SetReadOnly(!EditavelCredenciamentoEquals(campo.Nome()));
    grade.First();
}

void TVornDPCredenciamentoEmpEquals::nActEnviarExecute() {
    ControleMensagem().Limpar();
    EnviarCredenciamento();
    AtualizarEmpresas();
}

void TVornDPCredenciamentoEmpEquals::ValidarEnvio(const std::vector<fw::Bookmark>& linhas) {
    auto& grade = Grade();
    for (const auto& linha : linhas) {
        grade.GotoBookmark(linha);
        GetSessao().ExigirEmpresa(grade.FieldByName("CodigoEmpresa").AsInt64());
        if (fw::Trim(grade.FieldByName("NomeCont").AsString()).empty())
            throw fw::EnField("NomeCont", "Preencher campo: Contador Responsável!");
        for (const char* campo : {"email", "emailestab"})
            if (!EmailValidoEquals(fw::Trim(grade.FieldByName(campo).AsString())))
                throw fw::EnField(campo, "E-mail inválido: " + grade.FieldByName(campo).AsString());
    }
}

void TVornDPCredenciamentoEmpEquals::GravarContato() {
    auto& grade = Grade();
    auto& con = GetSessao().GetConexao();
    const fw::Variant empresa = grade.FieldByName("CodigoEmpresa").Value();
    const fw::Variant estab = grade.FieldByName("CodigoEstab").Value();
    const fw::Variant nome(fw::Trim(grade.FieldByName("NomeCont").AsString()));
    const fw::Variant email(fw::Trim(grade.FieldByName("email").AsString()));
    const fw::Variant emailEstab(fw::Trim(grade.FieldByName("emailestab").AsString()));
    fw::Transacao transacao(con);
    if (con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLUpdateEmpresaEqualsDados(),
                          {nome, email, emailEstab, empresa, estab}) == 0)
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertEmpresasEquals(),
                          {empresa, estab, fw::Variant(0), nome, email, emailEstab, fw::Variant(0)});
    transacao.Confirmar();
}

TVornJsonCredenciamento TVornDPCredenciamentoEmpEquals::PreencherJsonCredenciamento() {
    using Dados = TVornIntegracaoAPIEqualsDadosHomologacao;
    auto& grade = Grade();
    const auto& config = GetSessao().Config();
    const auto campo = [&](const char* nome) { return fw::Trim(grade.FieldByName(nome).AsString()); };
    const auto cnpj = fw::LimparStrToInteger(campo("CnpjEstab"));
    const auto nome =
        MontarRazaoSocial(campo("NomeRazao"), campo("NomeEstab"), GetSessao().GetPersonalizacao().Cnpj());
    TVornJsonCredenciamento d;
    d.address = {.address = campo("EnderecoEstab"),
                 .CEP = SomenteLetrasDigitos(campo("CepEnderEstab")),
                 .city = campo("NomeMunic"),
                 .complement = campo("ComplEnderEstab"),
                 .neighborhood = campo("BairroEnderEstab"),
                 .number = campo("NumEnderEstab"),
                 .state = campo("SiglaEstado")};
    d.cnae = SomenteLetrasDigitos(campo("CodigoAtivFederal"));
    d.companyName = nome;
    d.contacts = {{.email = campo("email"), .name = campo("NomeCont")},
                  {.email = campo("emailestab"), .name = nome}};
    d.documentNumber = cnpj;
    d.establishments = {{.companyName = nome, .documentNumber = cnpj, .tradeName = campo("NomeEstab")}};
    d.externalIdentifier = cnpj;
    d.modules = {TModules{}};
    d.partnerId = Dados::partnerId(config);
    d.salesChannelId = Dados::salesChannelId(config);
    d.salesOfferId = Dados::salesOfferId(config);
    d.sellerMail = Dados::EmailVendedor(config);
    d.sellerName = Dados::NomeVendedor(config);
    d.tradeName = campo("NomeEstab");
    return d;
}

void TVornDPCredenciamentoEmpEquals::EnviarCredenciamento() {
    auto& grade = Grade();
    if (grade.EmEdicao()) grade.Post();
    Progresso().Texto(" Consultando e Enviando dados...");
    std::vector<fw::Bookmark> marcadas;
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("Gravar").AsInteger() == 1) marcadas.push_back(grade.GetBookmark());
    if (marcadas.empty()) throw fw::ENError("Nenhum registro selecionado!");
    ValidarEnvio(marcadas);
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    auto& mensagens = ControleMensagem();
    ListaCodigoEquals codigos;
    for (const auto& linha : marcadas) {
        grade.GotoBookmark(linha);
        GravarContato();
        const auto documento = PreencherJsonCredenciamento();
        const int no = mensagens.MsgTree(
            fw::TipoMensagem::Informacao2,
            "Realizando o Credenciamento empresa: " + grade.FieldByName("CodigoEmpresa").AsString() + " - " +
                grade.FieldByName("CnpjEstab").AsString());
        auto servico = NovaIntegracaoEqualsEnvCred(sessao.Config(), con, mensagens);
        servico->SetDados(documento)
            .SetCodigoEmpresa(grade.FieldByName("CodigoEmpresa").AsInteger())
            .SetCodigoEstab(grade.FieldByName("CodigoEstab").AsInteger())
            .SetCodigoEquals(grade.FieldByName("CodigoEquals").AsInt64())
            .SetPersoID(
                sessao.Config().LerInteiro(TVornIntegracaoAPIEqualsDadosHomologacao::kSecao, "PersoID", 0))
            .SetLstCodigoEquals(codigos)
            .SetNodeMensagens(no)
            .EnviarRegistro();
        if (codigos.count(documento.documentNumber)) servico->EnviarRegistroParaMorvane();
    }
    if (codigos.empty()) return;
    fw::Transacao transacao(con);
    for (const auto& [cnpj, dados] : codigos)
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLUpdateEmpresaEquals(),
                          {fw::Variant(1), fw::Variant(dados.IDEquals), fw::Variant(dados.CodigoEmpresa),
                           fw::Variant(dados.CodigoEstab)});
    transacao.Confirmar();
}

void TVornDPCredenciamentoEmpEquals::nActCancelarExecute() {
    auto& grade = Grade();
    if (grade.EmEdicao()) grade.Post();
    if (grade.IsEmpty()) throw fw::ENError("Nenhum registro selecionado!");
    if (fw::MaiusculaBR(fw::Trim(grade.FieldByName("Status").AsString())) != "CADASTRADO")
        throw fw::ENError("Para cancelar, é necessário credenciar a empresa");
    auto& sessao = GetSessao();
    const fw::Variant empresa = grade.FieldByName("CodigoEmpresa").Value();
    const fw::Variant estab = grade.FieldByName("CodigoEstab").Value();
    sessao.ExigirEmpresa(empresa.AsInt64());
    auto& mensagens = ControleMensagem();
    mensagens.Limpar();
    Progresso().Texto(" Cancelando credenciamento...");
    const auto documento = PreencherJsonCredenciamento();
    const int no = mensagens.MsgTree(fw::TipoMensagem::Informacao2,
                                     "Realizando o Cancelamento empresa: " + empresa.AsString() + " - " +
                                         grade.FieldByName("CnpjEstab").AsString());
    auto& con = sessao.GetConexao();
    auto servico = NovaIntegracaoEqualsEnvCred(sessao.Config(), con, mensagens);
    servico->SetDados(documento).SetPersoID(
        sessao.Config().LerInteiro(TVornIntegracaoAPIEqualsDadosHomologacao::kSecao, "PersoID", 0));
    servico->SetNodeMensagens(no);
    // The acquirers go, and the row is marked cancelled, only once the cancellation was taken.
    if (!servico->EnviarCancelamentoParaMorvane()) {
        mensagens.MsgTree(fw::TipoMensagem::Erro, "O cancelamento não foi confirmado; nada foi alterado.",
                          no);
        return;
    }
    {
        fw::Transacao transacao(con);
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLDeleteAdquirentes(), {empresa, estab});
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLUpdateEmpresaEquals(),
                          {fw::Variant(2), fw::Variant(0), empresa, estab});
        transacao.Confirmar();
    }
    const int pai = mensagens.AddInformacao(
        "O credenciamento da(s) empresa(s) selecionada(s) foi cancelado com sucesso.", {}, "NodePai");
    const auto suporte = TVornIntegracaoAPIEqualsDadosHomologacao::EmailSuporte(sessao.Config());
    if (!suporte.empty())
        mensagens.MsgTree(
            fw::TipoMensagem::Informacao,
            "Atenção: Para cancelar o credenciamento do(s) CNPJ(s) na plataforma de Credenciamento, "
            "encaminhe a solicitação para o e-mail: " +
                suporte + ".",
            pai);
    AtualizarEmpresas();
}

void TVornDPCredenciamentoEmpEquals::nActReplicarContatoExecute() {
    auto& grade = Grade();
    if (grade.EmEdicao()) grade.Post();
    if (grade.IsEmpty()) return;
    const auto email = grade.FieldByName("email").Value();
    const auto nome = grade.FieldByName("NomeCont").Value();
    const auto atual = grade.GetBookmark();
    for (grade.First(); !grade.Eof(); grade.Next()) {
        grade.Edit();
        grade.FieldByName("email").SetValue(email);
        grade.FieldByName("NomeCont").SetValue(nome);
        grade.Post();
    }
    grade.GotoBookmark(atual);
}

static const fw::RegistrarClasse<TVornDPCredenciamentoEmpEquals> regDPCredenciamentoEmpEquals{
    kClasseDPCredenciamentoEmpEquals, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPCredenciamentoEmpEquals, kClasseDPCredenciamentoEmpEquals)};

} // namespace vorn
