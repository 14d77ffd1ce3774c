// The responsible partner and accountant of a group member were first stored as free text; they are codes of
// the partner (by the member's company) and accountant registers. Before the upgrade a text column is renamed
// aside (…TEXTO) so that the upgrade adds the code column; after it, each text that is a code or the name of
// one registered person becomes that code. A text that matches no one stays in the renamed column, and the
// log says how many, so nothing typed is lost.

#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/MigracoesTabela.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kTabelaMigracaoResponsaveisGrupo = "RELACAOEMPCONSOLIDADASDET";

// A member's responsible column, where its old text goes, and the register that holds its codes: the code
// and name columns and, for the partners, the company column matching the member's.
struct ResponsavelMigracaoGrupo {
    const char* coluna;
    const char* colunaTexto;
    const char* registro;
    const char* codigo;
    const char* nome;
    const char* empresa;
};

constexpr ResponsavelMigracaoGrupo kResponsaveisMigracaoGrupo[] = {
    {"SOCIORESPONSAVEL", "SOCIORESPONSAVELTEXTO", "SOCIO", "CODIGOSOCIO", "NOMESOCIO", "CODIGOEMPRESA"},
    {"CONTADORRESPONSAVEL", "CONTADORRESPONSAVELTEXTO", "CONTADOR", "CODIGOCONT", "NOMECONT", nullptr},
};

void GuardarTextosMigracaoGrupo(fw::Conexao& con, const fw::LogEsquema& log) {
    for (const auto& r : kResponsaveisMigracaoGrupo) {
        if (!fw::ColunaTextoNoBanco(con, kTabelaMigracaoResponsaveisGrupo, r.coluna) ||
            fw::ColunaExisteNoBanco(con, kTabelaMigracaoResponsaveisGrupo, r.colunaTexto))
            continue;
        con.ExecuteDirect(fmt::format("ALTER TABLE {} RENAME COLUMN {} TO {}",
                                      kTabelaMigracaoResponsaveisGrupo, r.coluna, r.colunaTexto));
        if (log)
            log(fmt::format("{}: {} guardado em {} para virar código", kTabelaMigracaoResponsaveisGrupo,
                            r.coluna, r.colunaTexto));
    }
}

void ConverterTextosMigracaoGrupo(fw::Conexao& con, const fw::LogEsquema& log) {
    for (const auto& r : kResponsaveisMigracaoGrupo) {
        if (!fw::ColunaExisteNoBanco(con, kTabelaMigracaoResponsaveisGrupo, r.colunaTexto)) continue;
        if (fw::ColunaExisteNoBanco(con, r.registro, r.nome)) {
            const std::string mesmaEmpresa =
                r.empresa ? fmt::format(" AND R.{0} = {1}.{0}", r.empresa, kTabelaMigracaoResponsaveisGrupo)
                          : std::string();
            con.ExecuteDirect(
                fmt::format("UPDATE {0} SET {1} = (SELECT MIN(R.{3}) FROM {2} R WHERE (UPPER(TRIM(R.{4})) = "
                            "UPPER(TRIM({0}.{5})) OR CAST(R.{3} AS VARCHAR(20)) = TRIM({0}.{5})){6}) WHERE "
                            "{1} IS NULL AND "
                            "{5} IS NOT NULL",
                            kTabelaMigracaoResponsaveisGrupo, r.coluna, r.registro, r.codigo, r.nome,
                            r.colunaTexto, mesmaEmpresa));
        }
        con.ExecuteDirect(fmt::format("UPDATE {0} SET {1} = NULL WHERE {2} IS NOT NULL OR TRIM({1}) = ''",
                                      kTabelaMigracaoResponsaveisGrupo, r.colunaTexto, r.coluna));
        const auto restantes =
            fw::ExecutarSQL(con, fmt::format("SELECT COUNT(*) FROM {} WHERE {} IS NOT NULL",
                                             kTabelaMigracaoResponsaveisGrupo, r.colunaTexto))
                ->Valor(0, 0)
                .AsInt64();
        if (restantes > 0 && log)
            log(fmt::format("{}: {} texto(s) de {} sem cadastro correspondente, mantido(s) em {}",
                            kTabelaMigracaoResponsaveisGrupo, restantes, r.coluna, r.colunaTexto));
    }
}

} // namespace

static const fw::RegistrarMigracaoTabela migracaoResponsaveisGrupo{
    {.tabela = kTabelaMigracaoResponsaveisGrupo,
     .antes = GuardarTextosMigracaoGrupo,
     .depois = ConverterTextosMigracaoGrupo}};

} // namespace vorn
