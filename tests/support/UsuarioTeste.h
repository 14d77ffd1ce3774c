#pragma once
// The user a test's session stamps on the rows it saves, as a row of the users' register: a saved row's user
// is a link like any other, checked against that register.

#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"

#include <string>

namespace fw::teste {

// Adds user `codigo` unless the database has it (or has no users' table).
inline void GarantirUsuarioTeste(Conexao& con, int codigo, const std::string& nome = "Usuário de teste") {
    if (ColunasNoBanco(con, "USUARIO").empty()) return;
    if (ExecutarSQL(con, "SELECT 1 FROM USUARIO WHERE CODIGOUSUARIO = :pCodigo", {Variant(codigo)})
            ->RecordCount() > 0)
        return;
    con.ExecuteDirect("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (:pCodigo, :pNome)",
                      {Variant(codigo), Variant(nome)});
}

} // namespace fw::teste
