// Stand-in screens of the companies and their establishments: the registers and their lookups. Reached by
// class name.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

// Companies are created, renamed and removed only by administrators; a run without a user (system, batch)
// keeps doing it.
void ExigirAdministradorEmpresas(Sessao& sessao) {
    const auto& u = sessao.GetUsuario();
    const bool semUsuario = u.codigo == 0 && u.nome.empty();
    if (!semUsuario && !u.administrador)
        throw ENError("Somente administradores incluem, alteram ou excluem empresas");
}

class TNurexDMEmpresa : public TnDMClientDataSet {
public:
    TNurexDMEmpresa(Sessao& sessao, const DeclaracaoTela& declaracao)
        : TnDMClientDataSet(sessao, declaracao) {}

    // Who may write companies at all is asked before the post's own checks (which company, then the rules).
    void DepoisConfigurar() override {
        TnDMClientDataSet::DepoisConfigurar();
        auto anterior = CDS().SetEvento(Evento::BeforePost, nullptr);
        CDS().SetEvento(Evento::BeforePost, [this, anterior = std::move(anterior)](TnClientDataSet& ds) {
            ExigirAdministradorEmpresas(GetSessao());
            if (anterior) anterior(ds);
        });
    }

protected:
    // Also inside the saving transaction: a row that reached the provider by any road is undone there.
    void SincroCopiarDados(const Alteracao& alteracao) override {
        TnDMClientDataSet::SincroCopiarDados(alteracao);
        ExigirAdministradorEmpresas(GetSessao());
    }
    void SincroDeletar(const Alteracao& alteracao) override {
        TnDMClientDataSet::SincroDeletar(alteracao);
        ExigirAdministradorEmpresas(GetSessao());
    }
};

using irmaos::Campo;
using irmaos::CampoDicionario;
using irmaos::CampoTexto;
using irmaos::Obrigatorio;

const DeclaracaoTela kDeclEmpresa{
    .tabela = "EMPRESA",
    .chave = "CODIGOEMPRESA",
    .campos = {CampoDicionario("CODIGOEMPRESA"),
               Obrigatorio(CampoTexto("NOMEEMPRESA", "Nome da Empresa", 100))},
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Empresas", "Empresas", 10)},
    .consulta = irmaos::Consulta("TNurexDCEmpresa", irmaos::MenuCadastro("Empresas", "Empresas", 10),
                                 {"CODIGOEMPRESA"}, "CodigoEmpresa", "NomeEmpresa"),
};

TnFieldDefinicao TipoInscricao() {
    return {.caption = "Tipo de Inscrição",
            .tipo = TipoCampo::Smallint,
            .tamanho = 1,
            .listaValores = "CPF=1;CNPJ=2;CNO=3"};
}

const DeclaracaoTela kDeclEstab{
    .tabela = "ESTAB",
    .chave = "CODIGOEMPRESA;CODIGOESTAB",
    .campos = {CampoDicionario("CODIGOEMPRESA"),
               CampoDicionario("CODIGOESTAB"),
               CampoTexto("NOMEESTAB", "Nome", 100),
               CampoTexto("NOMEESTABCOMPLETO", "Razão Social", 150),
               CampoTexto("NOMEFANTASIA", "Nome Fantasia", 60),
               CampoTexto("APELIDOESTAB", "Apelido", 10),
               {.nome = "TIPOINSCR", .definicao = TipoInscricao()},
               CampoTexto("INSCRFEDERAL", "Inscrição Federal", 18),
               CampoTexto("CPFRESPCNO", "CPF do Responsável pelo CNO", 18),
               Campo("CAEPF", "CAEPF", TipoCampo::Smallint, 1),
               CampoTexto("INSCRESTAD", "Inscrição Estadual", 25),
               CampoTexto("INSCRMUNIC", "Inscrição Municipal", 20),
               Campo("CODIGOTIPOLOGRAD", "Tipo de Logradouro", TipoCampo::Smallint, 4),
               CampoTexto("ENDERECOESTAB", "Endereço", 40),
               Campo("NUMENDERESTAB", "Número", TipoCampo::Integer, 9),
               CampoTexto("COMPLENDERESTAB", "Complemento", 50),
               CampoTexto("BAIRROENDERESTAB", "Bairro", 30),
               Campo("CODIGOMUNIC", "Município", TipoCampo::Smallint, 4),
               CampoTexto("SIGLAESTADO", "UF", 2),
               CampoTexto("CEPENDERESTAB", "CEP", 10),
               Campo("DDDFONE", "DDD", TipoCampo::Smallint, 3),
               Campo("NUMEROFONE", "Telefone", TipoCampo::Integer, 9),
               CampoTexto("EMAIL", "E-mail", 100),
               CampoTexto("PAGINAINTERNET", "Página na Internet", 100),
               CampoTexto("CODIGOATIVFEDERAL", "CNAE", 10),
               Campo("CODIGOTABFERIADO", "Tabela de Feriados", TipoCampo::Smallint, 4),
               Campo("DATAENCERATIV", "Encerramento das Atividades", TipoCampo::Date),
               CampoTexto("SOCIEDADECONTAPARTICIPACAO", "Sociedade em Conta de Participação", 1)},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Empresas", "Estabelecimentos", 20)},
    .consulta = irmaos::Consulta("TNurexDCEstab", irmaos::MenuCadastro("Empresas", "Estabelecimentos", 20),
                                 {"CODIGOESTAB"}, "CodigoEmpresa;CodigoEstab", "NomeEstab"),
};

} // namespace

static const RegistrarCadastro<TNurexDMEmpresa> regEmpresa{"TNurexDMEmpresa", kDeclEmpresa};
static const RegistrarCadastro<> regEstab{"TNurexDMEstab", kDeclEstab};

} // namespace fw
