// Global styles first, so that each screen's own style sheet can refine them.
import './shell/styles.css';
import { render } from 'preact';
import { App } from './shell/App';
import { storeServices } from './shell/store_services';

const root = document.getElementById('app');
if (root) {
  root.textContent = '';
  render(<App services={storeServices()} />, root);
}
