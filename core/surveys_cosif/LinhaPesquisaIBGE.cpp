/*
 * Reads what the database holds on a company for a survey and renders it, field by field, as one
 * semicolon-separated line. LerDadosPesquisaIBGE fills the identification and value maps, and
 * RenderizarLinhaPesquisaIBGE then walks a layout and looks up each field's source in those maps.
 * The wizard's answers are only read here, so the caller has to put them in the data between the
 * two calls. A key that is not found gives an empty field or a default, not an error. The tables
 * of sibling modules that the queries use are declared and registered here as well.
 */
#include "core/surveys_cosif/VornPesquisaIBGEInterfaces_U.h"

#include "core/surveys_cosif/VornPesquisaIBGEFuncoes_U.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/siblings/DefinicaoColunas.h"

#include <algorithm>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

// Survey values are written as whole numbers, with no decimal or thousands mark.
std::string InteiroLinhaPesquisaIBGE(const Decimal& valor) {
    return std::to_string(valor.ToInt64());
}

// Survey values are numbers whatever the field's kind: a number cut at the width would be another number.
bool CortarCampoPesquisaIBGE(const CampoPesquisaIBGE& campo) {
    // A width of zero or less also means no cut. A Coluna field of width 3 holding 12345 is
    // written whole, even when its kind is Texto.
    return !campo.numero && campo.largura > 0 && campo.fonte != FonteCampoPesquisaIBGE::Coluna &&
           campo.fonte != FonteCampoPesquisaIBGE::Calculado;
}

// A semicolon inside a text would open a new field and a line break would end the record, so each
// is swapped for one harmless character: "Sala 1;2" becomes "Sala 1,2". The cut comes last, so
// removed NUL characters take up none of the width.
std::string TextoLinhaPesquisaIBGE(std::string texto, const CampoPesquisaIBGE& campo) {
    texto.erase(std::remove(texto.begin(), texto.end(), '\0'), texto.end());
    std::replace(texto.begin(), texto.end(), ';', ',');
    std::replace(texto.begin(), texto.end(), '\r', ' ');
    std::replace(texto.begin(), texto.end(), '\n', ' ');
    return CortarCampoPesquisaIBGE(campo) ? fw::CortarUTF8(texto, static_cast<std::size_t>(campo.largura))
                                          : texto;
}

// Drops masks and anything else that is not 0 to 9, so that the fixed positions used with Trecho
// hold: "12.345-6" gives "123456".
std::string Digitos(std::string_view texto) {
    std::string d;
    for (const char c : texto)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// Positions are 1-based and both ends are included: 9 to 12 becomes substr(8, 4). A text that ends
// early gives what it has, so 10 digits asked for 9 to 12 give the last two, and a start past the
// end gives an empty text. `de` must be at least 1, because de - 1 is unsigned.
std::string Trecho(const std::string& texto, std::size_t de, std::size_t ate) {
    if (de > texto.size()) return {};
    return texto.substr(de - 1, ate - de + 1);
}

std::string ValorCampoPesquisaIBGE(const CampoPesquisaIBGE& campo, const DadosLinhaPesquisaIBGE& dados) {
    // Answers a pointer into the map, so an absent key (null) can be told from a stored empty or
    // zero value without copying it.
    const auto achar = [](const auto& mapa, std::string_view chave) -> const auto* {
        const auto it = mapa.find(chave);
        return it == mapa.end() ? nullptr : &it->second;
    };
    switch (campo.fonte) {
    case FonteCampoPesquisaIBGE::Vazio:
        return {};
    case FonteCampoPesquisaIBGE::Identificacao: {
        const auto* v = achar(dados.identificacao, campo.chaves[0]);
        return v ? *v : std::string();
    }
    case FonteCampoPesquisaIBGE::Resposta: {
        const auto* v = achar(dados.respostas, campo.chaves[0]);
        return v ? *v : std::string();
    }
    // Keys 1 and 2 hold the first and last digit wanted, as text. The answer is reduced to digits
    // first, so a mask typed by the user does not shift the positions.
    case FonteCampoPesquisaIBGE::RespostaTrecho: {
        const auto* v = achar(dados.respostas, campo.chaves[0]);
        return v ? Trecho(Digitos(*v), static_cast<std::size_t>(fw::InteiroOuZero(campo.chaves[1])),
                          static_cast<std::size_t>(fw::InteiroOuZero(campo.chaves[2])))
                 : std::string();
    }
    // The comparison is exact. A question left unanswered takes the last key, the same as a
    // different answer.
    case FonteCampoPesquisaIBGE::RespostaIgual: {
        const auto* v = achar(dados.respostas, campo.chaves[0]);
        return v && *v == campo.chaves[1] ? campo.chaves[2] : campo.chaves[3];
    }
    case FonteCampoPesquisaIBGE::Constante:
        return campo.chaves[0];
    // A column without a stored value stays empty, while a stored zero is written as "0".
    case FonteCampoPesquisaIBGE::Coluna: {
        const auto* v = achar(dados.valores, campo.chaves[0]);
        return v ? InteiroLinhaPesquisaIBGE(*v) : std::string();
    }
    // Each operand loses its cents before the sum: 10.60 + 5.70 - 2.30 gives 10 + 5 - 2 = 13,
    // where summing first would give 14. An absent code counts as zero, so this field is never
    // empty.
    case FonteCampoPesquisaIBGE::Calculado: {
        Decimal soma[3];
        for (std::size_t i = 0; i < 3; ++i)
            if (const auto* v = achar(dados.valores, campo.chaves[i])) soma[i] = fw::TruncateValor(*v, 0);
        return InteiroLinhaPesquisaIBGE(soma[0] + soma[1] - soma[2]);
    }
    }
    return {};
}

// Reads the first row only, so the caller must have checked that there is one. A column the table
// lacks is treated like a null and gives an empty text.
std::string TextoRowPesquisaIBGE(const fw::RowSet& rs, std::string_view coluna) {
    const auto i = rs.AcharColuna(coluna);
    if (!i || rs.Valor(0, *i).IsNull()) return {};
    return rs.Valor(0, *i).AsString();
}

// First column of the first row. No row and a null both give an empty text, so a failed lookup of
// a description leaves its field blank.
std::string UmValorPesquisaIBGE(fw::Conexao& con, std::string_view sql, const std::vector<Variant>& valores) {
    const auto rs = con.ExecuteQuery(sql, valores);
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return {};
    return rs->Valor(0, 0).AsString();
}

// The names are paired with the selected columns by index, so both lists must keep the same order.
// They are lookup keys matched by exact text: respelling one here alone would blank the fields
// that ask for it.
void LerResponsavelPesquisaIBGE(fw::Conexao& con, int empresa, LeituraPesquisaIBGE& leitura) {
    static constexpr const char* kCampos[] = {"NOMERESPONSAVELDADOS", "CARGORESPONSAVELDADOS",
                                              "DDDPONSAVELDADOS",     "FONERESPONSAVELDADOS",
                                              "RAMALESPONSAVELDADOS", "EMAILRESPONSAVELDADOS"};
    const auto rs =
        con.ExecuteQuery("SELECT C.NOMECONT, C.TITULOPROFIS, C.DDDFONE, C.NUMEROFONE, C.RAMAL, C.EMAIL FROM "
                         "CFGEMPRESAGEM G JOIN "
                         "CONTADOR C ON C.CODIGOCONT = G.CONTADORRESPCNPJ WHERE G.CODIGOEMPRESA = :pEmpresa",
                         {Variant(empresa)});
    for (std::size_t i = 0; i < 6; ++i)
        leitura.dados.identificacao[kCampos[i]] =
            rs->RecordCount() == 0 || rs->Valor(0, i).IsNull() ? std::string() : rs->Valor(0, i).AsString();
    // The join gives no row when the configuration is absent, names no accountant or names one
    // that does not exist. The file can still be made in these cases, so this is a warning and not
    // an exception.
    if (rs->RecordCount() == 0)
        leitura.avisos.push_back("A empresa não possui contador responsável configurado: os dados do "
                                 "responsável pelas informações ficam em branco.");
}

// The establishment with the lowest code stands for both the head office and the collection unit,
// which is why most keys are set in pairs from one value.
void LerIdentificacaoPesquisaIBGE(fw::Conexao& con, int empresa, LeituraPesquisaIBGE& leitura) {
    const auto estab = con.ExecuteQuery(
        "SELECT * FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa ORDER BY CODIGOESTAB {LIMIT(1)}",
        {Variant(empresa)});
    // Without an establishment there is nothing to identify the company by, so the whole reading
    // stops here.
    if (estab->RecordCount() == 0)
        throw fw::ENError(
            "A empresa não possui filiais cadastradas: o arquivo da pesquisa não pode ser gerado.");
    const auto campo = [&](std::string_view c) { return TextoRowPesquisaIBGE(*estab, c); };
    auto& id = leitura.dados.identificacao;
    // Splits the 14 digits into root (8), branch (4) and check digits (2); the root has no
    // separate key for the collection unit.
    const auto cnpj = Digitos(campo("INSCRFEDERAL"));
    id["RAIZCNPJSEDE"] = Trecho(cnpj, 1, 8);
    id["SUFIXOSEDE"] = id["SUFIXOUNIDADECOLETA"] = Trecho(cnpj, 9, 12);
    id["DIGVERIFICADORSEDE"] = id["DIGVERIFUNIDADECOLETA"] = Trecho(cnpj, 13, 14);
    id["RAZAOSOCIAL"] = campo("NOMEESTABCOMPLETO");
    id["NOMEFANTASIA"] = campo("NOMEFANTASIA");
    id["ENDERECOVIRTUAL"] = campo("PAGINAINTERNET");
    id["UFSEDE"] = id["UFSEUNDCOLETA"] = campo("SIGLAESTADO");
    id["MUNICIPIOSEDE"] = id["MUNICIPIOUNDCOLETA"] = UmValorPesquisaIBGE(
        con, "SELECT NOMEMUNIC FROM MUNICIPIO WHERE SIGLAESTADO = :pUF AND CODIGOMUNIC = :pMunic",
        {Variant(campo("SIGLAESTADO")), Variant(fw::InteiroOuZero(campo("CODIGOMUNIC")))});
    id["TIPODELOGRADOUROSEDE"] = id["TIPODELOGRADOUROUNDCOLETA"] =
        UmValorPesquisaIBGE(con, "SELECT DESCRTIPOLOGRAD FROM TIPOLOGRADOURO WHERE CODIGOTIPOLOGRAD = :pTipo",
                            {Variant(fw::InteiroOuZero(campo("CODIGOTIPOLOGRAD")))});
    id["NOMELOGRADOUROSEDE"] = id["NOMELOGRADOUROUNDCOLETA"] = campo("ENDERECOESTAB");
    id["NUMEROSEDE"] = id["NUMEROUNDCOLETA"] = campo("NUMENDERESTAB");
    id["COMPLSEDE"] = id["COMPLUNDCOLETA"] = campo("COMPLENDERESTAB");
    id["BAIRROSEDE"] = id["BAIRROUNDCOLETA"] = campo("BAIRROENDERESTAB");
    id["CEPSEDE"] = id["CEPUNDCOLETA"] = Digitos(campo("CEPENDERESTAB"));
    id["DDDSEDE"] = id["DDDUNDCOLETA"] = campo("DDDFONE");
    id["FONESEDE"] = id["FONEUNDCOLETA"] = campo("NUMEROFONE");
    id["EMAIL"] = campo("EMAIL");
    id["DESCRATIVPRINCIPALEMPRESA"] =
        UmValorPesquisaIBGE(con, "SELECT DESCRATIVFEDERAL FROM ATIVFEDERAL WHERE CODIGOATIVFEDERAL = :pAtiv",
                            {Variant(campo("CODIGOATIVFEDERAL"))});
    // An activity code "4711-3/02" becomes "4711302", which gives "4711" and the digit "3"; the
    // rest is not used. The description lookup above takes the code as stored, not these digits.
    const auto cnae = Digitos(campo("CODIGOATIVFEDERAL"));
    id["CODIGOCNAE"] = Trecho(cnae, 1, 4);
    id["DIGVERIFCODIGOCNAE"] = Trecho(cnae, 5, 5);
    id["MUDANCAENDERECOATUALCOLETA"] = id["MUDANCAENDERECOATUALSEDE"] = "2";
}

// Loads the stored values of one company and survey type, keyed by column code, for the Coluna and
// Calculado fields.
void LerValoresPesquisaIBGE(fw::Conexao& con, int empresa, int tipo, LeituraPesquisaIBGE& leitura) {
    const auto rs =
        con.ExecuteQuery("SELECT CODIGOCOLUNAIBGE, VALORFORMULA, VALORAJUSTADO FROM RESULTPESQIBGETEMP "
                         "WHERE CODIGOEMPRESA = :pEmpresa AND TIPOPESQUISA = :pTipo",
                         {Variant(empresa), Variant(tipo)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto codigo = rs->Valor(i, 0).AsString();
        // A refused code is left out of the map, so it behaves as absent: empty in a Coluna field,
        // zero in a calculation.
        if (!TVornPesquisaIBGEFuncoes::AceitaVariavel(codigo, tipo)) continue;
        // Only a null adjustment falls back to the formula: with 150 computed and 0 adjusted, 0 is
        // used. When both are null the code is still stored, as zero.
        const auto& valor = rs->Valor(i, 2).IsNull() ? rs->Valor(i, 1) : rs->Valor(i, 2);
        leitura.dados.valores[codigo] = valor.IsNull() ? Decimal() : valor.AsDecimal();
    }
}

// Tables of sibling modules the identification block reads.
fw::TabelaDef TipoLogradouroPesquisaIBGE() {
    using fw::irmaos::ColunaTabela;
    return {.nome = "TIPOLOGRADOURO",
            .colunas = {fw::irmaos::Obrigatoria("CODIGOTIPOLOGRAD", fw::TipoColuna::Smallint),
                        ColunaTabela("DESCRTIPOLOGRAD", fw::TipoColuna::Texto, 30)},
            .chavePrimaria = {"CODIGOTIPOLOGRAD"},
            .dono = false};
}
// The code is text because the lookup passes the establishment's activity code as it is stored,
// without turning it into a number.
fw::TabelaDef AtivFederalPesquisaIBGE() {
    using fw::irmaos::ColunaTabela;
    return {.nome = "ATIVFEDERAL",
            .colunas = {fw::irmaos::Obrigatoria("CODIGOATIVFEDERAL", fw::TipoColuna::Texto, 10),
                        ColunaTabela("DESCRATIVFEDERAL", fw::TipoColuna::Texto, 200)},
            .chavePrimaria = {"CODIGOATIVFEDERAL"},
            .dono = false};
}
// Besides the key used in the join, these are the six columns that LerResponsavelPesquisaIBGE
// selects.
fw::TabelaDef ContadorPesquisaIBGE() {
    using fw::irmaos::ColunaTabela;
    return {.nome = "CONTADOR",
            .colunas = {fw::irmaos::Obrigatoria("CODIGOCONT", fw::TipoColuna::Integer),
                        ColunaTabela("NOMECONT", fw::TipoColuna::Texto, 100),
                        ColunaTabela("TITULOPROFIS", fw::TipoColuna::Texto, 60),
                        ColunaTabela("DDDFONE", fw::TipoColuna::Smallint),
                        ColunaTabela("NUMEROFONE", fw::TipoColuna::Texto, 15),
                        ColunaTabela("RAMAL", fw::TipoColuna::Texto, 10),
                        ColunaTabela("EMAIL", fw::TipoColuna::Texto, 100)},
            .chavePrimaria = {"CODIGOCONT"},
            .dono = false};
}
fw::TabelaDef CfgEmpresaGemPesquisaIBGE() {
    return {.nome = "CFGEMPRESAGEM",
            .colunas = {fw::irmaos::Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        fw::irmaos::ColunaTabela("CONTADORRESPCNPJ", fw::TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA"},
            .dono = false};
}

} // namespace

// These static objects register the tables while the program starts, with no call needed.
static const fw::RegistrarTabela registroTipoLogradouroPesquisaIBGE{TipoLogradouroPesquisaIBGE()};
static const fw::RegistrarTabela registroAtivFederalPesquisaIBGE{AtivFederalPesquisaIBGE()};
static const fw::RegistrarTabela registroContadorPesquisaIBGE{ContadorPesquisaIBGE()};
static const fw::RegistrarTabela registroCfgEmpresaGemPesquisaIBGE{CfgEmpresaGemPesquisaIBGE()};

// Null means the field depends on no answer. The pointer leads into `campo` and is valid only
// while that field lives. Several fields may share an alias, as the three parts of one tax id do.
const std::string* AliasRespostaPesquisaIBGE(const CampoPesquisaIBGE& campo) {
    switch (campo.fonte) {
    case FonteCampoPesquisaIBGE::Resposta:
    case FonteCampoPesquisaIBGE::RespostaTrecho:
    case FonteCampoPesquisaIBGE::RespostaIgual:
        return &campo.chaves[0];
    default:
        return nullptr;
    }
}

// Separators stand only between fields, and empty fields keep their place: "A", "", "B" and an
// empty last field give "A;;B;". No line break is added.
std::string RenderizarLinhaPesquisaIBGE(const std::vector<CampoPesquisaIBGE>& layout,
                                        const DadosLinhaPesquisaIBGE& dados) {
    std::string linha;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (i) linha += ';';
        linha += TextoLinhaPesquisaIBGE(ValorCampoPesquisaIBGE(layout[i], dados), layout[i]);
    }
    return linha;
}

// The identification goes first because it throws when there is no establishment, which spares the
// other queries.
LeituraPesquisaIBGE LerDadosPesquisaIBGE(fw::Conexao& con, int empresa, int tipoPesquisa) {
    LeituraPesquisaIBGE leitura;
    LerIdentificacaoPesquisaIBGE(con, empresa, leitura);
    LerResponsavelPesquisaIBGE(con, empresa, leitura);
    LerValoresPesquisaIBGE(con, empresa, tipoPesquisa, leitura);
    return leitura;
}

} // namespace vorn
