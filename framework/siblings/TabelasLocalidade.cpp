// Municipalities and the holiday tables.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// A municipality is numbered within its state. CODIGORAIS is its 7-digit IBGE code, the code that invoices
// and other systems' files carry.
TabelaDef TabelaMunicipio() {
    return {.nome = "MUNICIPIO",
            .colunas = {Obrigatoria("SIGLAESTADO", TipoColuna::Texto, 2),
                        Obrigatoria("CODIGOMUNIC", TipoColuna::Smallint),
                        Obrigatoria("NOMEMUNIC", TipoColuna::Texto, 35),
                        ColunaTabela("CODIGORAIS", TipoColuna::Integer)},
            .chavePrimaria = {"SIGLAESTADO", "CODIGOMUNIC"},
            .indices = {{.nome = "IX_MUNICIPIO_CODIGORAIS", .colunas = {"CODIGORAIS"}}}};
}

// The states and the mask of their state registration ("999.999.999.999").
TabelaDef TabelaEstado() {
    return {.nome = "ESTADO",
            .colunas = {Obrigatoria("SIGLAESTADO", TipoColuna::Texto, 2), Texto("NOMEESTADO", 40),
                        Texto("MASCINSCRESTAD", 25)},
            .chavePrimaria = {"SIGLAESTADO"}};
}

// The holidays of each holiday table; an establishment names its table in ESTAB.CODIGOTABFERIADO.
TabelaDef Feriado() {
    return {.nome = "FERIADO",
            .colunas = {Obrigatoria("CODIGOTABFERIADO", TipoColuna::Smallint),
                        Obrigatoria("DATAFERIADO", TipoColuna::Date), Texto("DESCRFERIADO", 60)},
            .chavePrimaria = {"CODIGOTABFERIADO", "DATAFERIADO"}};
}

} // namespace

static const RegistrarTabela registroMunicipio{TabelaMunicipio()};
static const RegistrarTabela registroEstado{TabelaEstado()};
static const RegistrarTabela registroFeriado{Feriado()};

} // namespace fw
