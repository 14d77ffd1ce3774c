// The least of the table the movement trial balance reads that the standard-chart library owns: the
// classifications of the client and supplier accounts per kind of person.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

TabelaDef CfgPlanoEspecPessoaLeituraBalancete() {
    return {.nome = "CFGPLANOESPECPESSOA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("TIPOPESSOA", TipoColuna::Smallint),
                        Obrigatoria("FORMAPESSOA", TipoColuna::Smallint),
                        Obrigatoria("CLASSIFCONTA", TipoColuna::Texto, 30)},
            .chavePrimaria = {"CODIGOEMPRESA", "TIPOPESSOA", "FORMAPESSOA", "CLASSIFCONTA"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroCfgPlanoEspecPessoaLeituraBalancete{
    CfgPlanoEspecPessoaLeituraBalancete()};

} // namespace fw
