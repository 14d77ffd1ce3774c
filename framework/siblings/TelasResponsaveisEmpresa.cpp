// Stand-in registers of the people a company names as responsible: its partners (by company) and the
// accountants, with their lookups. Reached by class name.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/DefinicaoColunas.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef SocioResponsaveisEmpresa() {
    return {.nome = "SOCIO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOSOCIO", TipoColuna::Smallint), Texto("NOMESOCIO", 100)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOSOCIO"},
            .chavesEstrangeiras = {
                {.nome = "FKSOCIOEMPRESA", .colunas = {"CODIGOEMPRESA"}, .tabelaRef = "EMPRESA"}}};
}

TabelaDef ContadorResponsaveisEmpresa() {
    return {.nome = "CONTADOR",
            .colunas = {Obrigatoria("CODIGOCONT", TipoColuna::Integer), Texto("NOMECONT", 100)},
            .chavePrimaria = {"CODIGOCONT"}};
}

CampoTela CodigoResponsaveisEmpresa(std::string nome, std::string caption, TipoCampo tipo, int tamanho) {
    auto campo = irmaos::Campo(std::move(nome), std::move(caption), tipo, tamanho);
    campo.required = true;
    return campo;
}

const DeclaracaoTela kDeclSocioResponsaveisEmpresa{
    .tabela = "SOCIO",
    .chave = "CODIGOEMPRESA;CODIGOSOCIO",
    .campos = {irmaos::CampoDicionario("CODIGOEMPRESA"),
               CodigoResponsaveisEmpresa("CODIGOSOCIO", "Sócio", TipoCampo::Smallint, 4),
               irmaos::Obrigatorio(irmaos::CampoTexto("NOMESOCIO", "Nome do Sócio", 100))},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Empresas", "Sócios", 30)},
    .consulta = irmaos::Consulta("TNurexDCSocio", irmaos::MenuCadastro("Empresas", "Sócios", 30), {},
                                 "CodigoEmpresa;CodigoSocio", "NomeSocio"),
};

const DeclaracaoTela kDeclContadorResponsaveisEmpresa{
    .tabela = "CONTADOR",
    .chave = "CODIGOCONT",
    .campos = {CodigoResponsaveisEmpresa("CODIGOCONT", "Contador", TipoCampo::Integer, 9),
               irmaos::Obrigatorio(irmaos::CampoTexto("NOMECONT", "Nome do Contador", 100))},
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Empresas", "Contadores", 40)},
    .consulta = irmaos::Consulta("TNurexDCContador", irmaos::MenuCadastro("Empresas", "Contadores", 40), {},
                                 "CodigoCont", "NomeCont"),
};

} // namespace

static const RegistrarTabela registroSocioResponsaveisEmpresa{SocioResponsaveisEmpresa()};
static const RegistrarTabela registroContadorResponsaveisEmpresa{ContadorResponsaveisEmpresa()};
static const RegistrarCadastro<> regSocioResponsaveisEmpresa{"TNurexDMSocio", kDeclSocioResponsaveisEmpresa};
static const RegistrarCadastro<> regContadorResponsaveisEmpresa{"TNurexDMContador",
                                                                kDeclContadorResponsaveisEmpresa};

} // namespace fw
