#include "framework/db/TravaLinhas.h"

#include "framework/base/Erros.h"
#include "framework/db/LiteraisSQL.h"

#include <fmt/format.h>

namespace fw {

void TravarLinhas(Conexao& con, std::string_view tabela, std::string_view condicao, const Valores& valores) {
    if (!EhIdentificadorSQL(tabela) || tabela.find('.') != std::string_view::npos)
        throw ENError("Nome de tabela inválido: " + TrechoParaMensagem(tabela));
    if (!con.InTransaction()) throw ENError(fmt::format("Trava de {} fora de uma transação", tabela));
    if (con.GetDialeto() != Dialeto::PostgreSQL) return;
    ExecutarSQL(con, fmt::format("SELECT 1 FROM {} WHERE {} FOR UPDATE", tabela, condicao), valores);
}

} // namespace fw
