// The statement-structure service the import reads, on a free port of 127.0.0.1: one DRE structure with a
// normal line and a result line summing it. Prints its address on the first line of its output.

import http from 'node:http';

const bloco = (tabela, campos, valores) => ({
  TABELA: tabela,
  CAMPOS: campos.map((c) => [c, c.startsWith('DESCR') ? 'ftString' : 'ftInteger']),
  VALORES: valores,
});

const estrutura = {
  codigo: 731,
  titulo: 'DRE Simplificada E2E',
  dados: [
    bloco('CFGDRE', ['CODIGODRE', 'DESCRDRE', 'MASCCLASSIFDRE', 'TIPODEMONSTRACAO', 'CODIGOSELVON'], [['99', 'DRE Simplificada E2E', '9.99', '1', '731']]),
    bloco('DRE', ['CODIGODRE', 'CONTADRE', 'TIPOCLASSIFDRE', 'CLASSIFCONTADRE', 'DESCRCONTADRE', 'TIPOCONTADRE', 'FORMULACONTADRE'], [
      ['99', '10', '1', '1', 'Receita', '1', 'null'],
      ['99', '20', '1', '2', 'Lucro', '2', 'null'],
    ]),
    bloco('DREDETALHE', ['CODIGODRE', 'CONTADRE', 'CONTADRECALC', 'OPERACAO'], [['99', '20', '10', '1']]),
  ],
};
const corpo = JSON.stringify({ data: [{ chave: 'DREESTRUTURASV1.0', valor: JSON.stringify({ estruturasdisponiveis: [estrutura] }) }] });

const servidor = http.createServer((req, res) => {
  if (req.method === 'GET' && req.url === '/api/v1/Item/pegar/DREESTRUTURASV1.0') {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(corpo);
    return;
  }
  res.writeHead(404);
  res.end();
});
servidor.listen(0, '127.0.0.1', () => console.log(`http://127.0.0.1:${servidor.address().port}`));
