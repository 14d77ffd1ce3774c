// The demonstration's statement file: an OFX statement of the first company's demonstration bank account
// (Banco do Brasil, in the first month of its fiscal year), written to the data folder's "extratos" and
// imported through the statement import, as a user's file would be. A file already there is left alone.

#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ImportacaoBancaria.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace vorn::demo {
namespace {

std::string DiaOfxDemo(fw::Data d, int dias) {
    const auto x = d.AddDias(dias);
    return fmt::format("{:04}{:02}{:02}", x.Ano(), x.Mes(), x.Dia());
}

std::string OfxDemo(fw::Data inicio, std::int64_t agencia, std::int64_t conta, const std::string& digito) {
    return fmt::format(
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:"
        "1252\r\n"
        "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>"
        "\r\n"
        "<TRNUID>1\r\n<STMTRS>\r\n<CURDEF>BRL\r\n<BANKACCTFROM>\r\n<BANKID>001\r\n<BRANCHID>{}\r\n"
        "<ACCTID>{}-{}\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>{}\r\n"
        "<DTEND>{}\r\n"
        "<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>{}120000[-3:BRT]\r\n<TRNAMT>4850.00\r\n<FITID>DEMO0001\r\n"
        "<CHECKNUM>884\r\n<MEMO>TED RECEBIDA CLIENTE ALFA\r\n</STMTTRN>\r\n"
        "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>{}120000[-3:BRT]\r\n<TRNAMT>-45.90\r\n<FITID>DEMO0002\r\n"
        "<CHECKNUM>0\r\n<MEMO>TARIFA PACOTE SERVICOS\r\n</STMTTRN>\r\n"
        "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>{}120000[-3:BRT]\r\n<TRNAMT>-1320.45\r\n<FITID>DEMO0003\r\n"
        "<CHECKNUM>1021\r\n<MEMO>PAGTO BOLETO FORNECEDOR\r\n</STMTTRN>\r\n"
        "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>{}120000[-3:BRT]\r\n<TRNAMT>-18.75\r\n<FITID>DEMO0004\r\n"
        "<MEMO>JUROS CHEQUE ESPECIAL\r\n</STMTTRN>\r\n"
        "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>28464.90\r\n<DTASOF>{}\r\n</LEDGERBAL>\r\n</STMTRS>\r\n"
        "</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n",
        agencia, conta, digito, DiaOfxDemo(inicio, 0), DiaOfxDemo(inicio, 20), DiaOfxDemo(inicio, 3),
        DiaOfxDemo(inicio, 5), DiaOfxDemo(inicio, 9), DiaOfxDemo(inicio, 14), DiaOfxDemo(inicio, 20));
}

void PreencherDemoExtratoImportado(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto contas = fw::ExecutarSQL(
        con,
        "SELECT BC.CODIGOEMPRESA, CB.NUMEROAGENCIA, CB.NUMEROCONTA, CB.DIGITOCONTA, C.DATAINICIALEXERC FROM "
        "BANCOCONTA BC JOIN CONTABANCARIA CB ON CB.CODIGOCONTABANCARIA = BC.CODIGOCONTABANCARIA JOIN "
        "CFGEMPRESACTB C ON C.CODIGOEMPRESA = BC.CODIGOEMPRESA JOIN CFGCONCILIACAOBANCARIA F ON "
        "F.CODIGOEMPRESA = BC.CODIGOEMPRESA WHERE CB.CODIGOBANCO = 1 ORDER BY BC.CODIGOEMPRESA, "
        "BC.CODIGOCONTABANCARIA");
    if (contas->RecordCount() == 0) return;
    const auto pasta = fw::PegarPastaDados() / "extratos";
    const auto arquivo = pasta / "extrato-demo.ofx";
    std::error_code ec;
    if (std::filesystem::exists(arquivo, ec)) return;
    std::filesystem::create_directories(pasta, ec);
    const auto inicio = contas->Valor(0, 4).IsNull() ? fw::Data(2026, 1, 1) : contas->Valor(0, 4).AsData();
    std::ofstream(arquivo, std::ios::binary)
        << OfxDemo(inicio, contas->Valor(0, 1).AsInt64(), contas->Valor(0, 2).AsInt64(),
                   contas->Valor(0, 3).IsNull() ? std::string("0") : contas->Valor(0, 3).AsString());
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo", .administrador = true};
    fw::TnControleMensagem mensagens;
    const auto importados =
        TVornImportacaoBancaria(sessao, mensagens).Importar({.TipoLocal = 1, .Arquivo = arquivo.string()});
    saida << fmt::format("  extrato {} importado: {} lançamentos bancários\n", arquivo.string(),
                         importados.empty() ? 0 : importados.front().resultado.importadas);
}

} // namespace

static const fw::RegistrarDemo demoExtratoImportado{"Extrato bancário importado", 320,
                                                    &PreencherDemoExtratoImportado};

} // namespace vorn::demo
